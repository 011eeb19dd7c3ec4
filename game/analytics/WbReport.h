#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>

namespace engine {
template <class T>
class TypeBuilder;
class WebForm;
}

namespace game {

// Reports to the maker's reporting server: once per installation an install report with the
// stored country and the platform, and on request a sales report with a price and a product
// code. The install report is marked sent ("INSTALLx1") as soon as it starts, whatever its
// outcome, so it is attempted exactly once (a run without the server's address leaves it for a
// later run); a failed sales report is logged, never retried.
class WbReport : public engine::Component {
public:
    static constexpr std::string_view kInstallKey = "INSTALLx1";
    static constexpr std::string_view kInstallPath = "/insert_count.aspx";
    static constexpr std::string_view kSalesPath = "/insert_sales.aspx";
    static constexpr std::string_view kPlatform = "ANDROID";

    static void describe(engine::TypeBuilder<WbReport>& b);

    void start() override;

    engine::Routine InstallReport();
    // Starts the sales report on this component and returns at once.
    void SendReport(std::string PRICE, std::string PRODUCT_CODE);

private:
    engine::Routine SendReportPRC(std::string PRICE, std::string PRODUCT_CODE);
    // The report's address, or empty (logged once) when there is none.
    std::string reportUrl(std::string_view path) const;
    // The stored country name or code, or "NOLOC" while none is stored.
    static std::string stored(std::string_view key);
};

} // namespace game
