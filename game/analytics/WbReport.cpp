/*
 * Posts web forms built from stored location values and call arguments. start() decides whether
 * the install report is due and marks it in the store, while SendReport() passes its arguments to
 * a routine that posts to another path. Both routines take their address from reportUrl() and end
 * quietly when it is empty. Both read the location through stored() at the moment they run, so a
 * report built before the country lookup has finished carries NOLOC.
 */
#include "game/analytics/WbReport.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebForm.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"
#include "game/analytics/WbReadLocation.h"
#include "game/analytics/WebServiceAddress.h"

namespace game {

void WbReport::describe(engine::TypeBuilder<WbReport>& b) {
    b.operation("InstallReport", &WbReport::InstallReport).operation("SendReport", &WbReport::SendReport);
}

void WbReport::start() {
    engine::KeyValueStore& store = engine::Engine::current().store();
    // Any non-empty value counts as sent, not just the "true" written below.
    if (!store.getString(kInstallKey, "").empty()) return;
    // Without an address nothing could be sent: the report waits for a run that has one.
    if (reportUrl(kInstallPath).empty()) return;
    startRoutine(InstallReport());
    store.setString(kInstallKey, "true");
}

engine::Routine WbReport::InstallReport() {
    const std::string url = reportUrl(kInstallPath);
    // Tested again because this routine is also registered as an operation, which can run it
    // without the check in start().
    if (url.empty()) co_return;
    engine::WebForm form;
    form.add("COUNTRY", stored(WbReadLocation::kCountryKey));
    form.add("C_CODE", stored(WbReadLocation::kCountryCodeKey));
    form.add("MPLATFORM", std::string(kPlatform));
    engine::WebRequest request = engine::WebRequest::post(url, std::move(form));
    // The outcome is not examined: the report is sent off once, whatever comes of it.
    co_await request.send();
}

void WbReport::SendReport(std::string PRICE, std::string PRODUCT_CODE) {
    // The routine takes its strings by value, so they live in its own frame and stay valid across
    // the wait for the request, after this call has returned.
    startRoutine(SendReportPRC(std::move(PRICE), std::move(PRODUCT_CODE)));
}

engine::Routine WbReport::SendReportPRC(std::string PRICE, std::string PRODUCT_CODE) {
    const std::string url = reportUrl(kSalesPath);
    if (url.empty()) co_return;
    engine::WebForm form;
    form.add("COUNTRY", stored(WbReadLocation::kCountryKey));
    form.add("MPLATFORM", std::string(kPlatform));
    form.add("PRICE", std::move(PRICE));
    form.add("PRODUCT_CODE", std::move(PRODUCT_CODE));
    engine::WebRequest request = engine::WebRequest::post(url, std::move(form));
    co_await request.send();
    if (!request.error().empty()) engine::Log::error("ReportError : {}", request.error());
}

std::string WbReport::reportUrl(std::string_view path) const {
    std::string base = WebServiceAddress::of(*this, WebServiceAddress::kReporting);
    if (base.empty()) return base;
    // A base written with its closing slash names the same server.
    if (base.ends_with('/')) base.pop_back();
    // The path constants begin with a slash, so the bases "host" and "host/" both give
    // "host/insert_sales.aspx".
    return base + std::string(path);
}

std::string WbReport::stored(std::string_view key) {
    return engine::Engine::current().store().getString(key, WbReadLocation::kNoLocation);
}

} // namespace game
