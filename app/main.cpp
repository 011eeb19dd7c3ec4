// The hitch executable: reads the command line and runs the game headless.
#include "app/CommandLine.h"
#include "app/HeadlessApp.h"

#include <fmt/format.h>

#include <cstdio>

int main(int argc, char** argv) {
    const app::ParsedCommandLine parsed = app::CommandLine::parse(argc, argv);
    if (!parsed.error.empty()) {
        fmt::print(stderr, "hitch: {}\nTry 'hitch --help'.\n", parsed.error);
        return app::kExitBadArguments;
    }
    if (parsed.options.help) {
        fmt::print("{}", app::CommandLine::usage());
        return app::kExitOk;
    }
    return app::HeadlessApp(parsed.options).run();
}
