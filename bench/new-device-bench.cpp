// SPDX-License-Identifier: MIT

// Case 10: the New Device dialog of the real root, open, from the moment both listings of the tool
// have arrived (200 device types, 30 runtimes, as the tool prints them) until it is ready: both
// read, the form filled and the dialog's fields brought up to date (posted events delivered, the
// dialog laid out). Two catalogues take turns, so that every iteration changes what the dialog
// shows. It must be ready within one frame at 60 Hz; the floor is Boost.JSON's parsing of the
// same bytes into a document, with nothing else.
#include "child-process.h"
#include "fixed-environment.h"
#include "main/app-start.h"
#include "platform/preference-store.h"
#include "real-root.h"
#include "run-benchmarks.h"
#include "support/simulated-tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Both totals also appear in the benchmarks' names, and the assertion below the table holds them
// to its figures.
constexpr int deviceTypeCount = 200;
constexpr int runtimeCount = 30;

// The texts go into the JSON as they stand, without escaping, so they must not contain quotes,
// backslashes or control characters.
struct Platform {
    const char* runtimeName; // as in the runtime's name: "iOS 18.2"
    const char* runtimeKind; // as in the runtime's identifier: "iOS-18-2"
    const char* family;
    const char* folder; // the platform's folder in Xcode
    int deviceTypes;
    // Each runtime repeats its platform's whole list of device types, so the size of the runtimes
    // listing grows with deviceTypes times runtimes: 14 x 110 = 1540 entries for iOS, and 2110
    // over the four platforms.
    int runtimes;
};

// Roughly how an Xcode with many runtimes installed spreads them.
constexpr std::array<Platform, 4> platforms{{
    {"iOS", "iOS", "iPhone", "iPhoneOS", 110, 14},
    {"tvOS", "tvOS", "Apple TV", "AppleTVOS", 20, 6},
    {"watchOS", "watchOS", "Apple Watch", "WatchOS", 60, 7},
    {"visionOS", "xrOS", "Apple Vision", "XROS", 10, 3},
}};
// The sums repeat the table's columns by hand, so a change to a row has to be made here too.
static_assert(110 + 20 + 60 + 10 == deviceTypeCount && 14 + 6 + 7 + 3 == runtimeCount);

// The index counts from 0 and the name from 1: index 0 of iOS with the edition " (2nd edition)"
// gives "iPhone 1 (2nd edition)".
std::string deviceTypeName(const Platform& platform, int index, const std::string& edition)
{
    return std::string(platform.family) + " " + std::to_string(index + 1) + edition;
}

// Replaces just the spaces, so "iPhone 1 (2nd edition)" ends as "iPhone-1-(2nd-edition)". Device
// types and the runtimes' supported types both take their identifiers from here, which keeps the
// two listings in agreement.
std::string deviceTypeIdentifier(const Platform& platform, int index, const std::string& edition)
{
    std::string name = deviceTypeName(platform, index, edition);
    for (char& character : name)
        character = character == ' ' ? '-' : character;
    return "com.apple.CoreSimulator.SimDeviceType." + name;
}

// Appends the parts from left to right to the one string, without building temporaries by
// concatenation. It takes strings and literals but no numbers, hence the std::to_string at the
// callers.
template <typename... Parts> void append(std::string& out, const Parts&... parts)
{
    (out.append(parts), ...);
}

std::string bundlePath(const Platform& platform, const std::string& name)
{
    std::string path;
    // The raw strings keep their backslashes, so the output holds the escaped slashes that the
    // tool prints.
    append(path, R"(\/Applications\/Xcode.app\/Contents\/Developer\/Platforms\/)", platform.folder,
           R"(.platform\/Library\/Developer\/CoreSimulator\/Profiles\/DeviceTypes\/)", name,
           ".simdevicetype");
    return path;
}

// Writes the object without a comma or line break around it; catalogueListings puts the separators
// in.
void appendDeviceType(std::string& out, const Platform& platform, int index, const std::string& edition)
{
    const std::string name = deviceTypeName(platform, index, edition);
    append(out, "    {\n      \"productFamily\" : \"", platform.family, "\",\n      \"bundlePath\" : \"",
           bundlePath(platform, name),
           "\",\n      \"maxRuntimeVersion\" : 4294967295,\n      \"maxRuntimeVersionString\" : "
           "\"65535.255.255\",\n      \"identifier\" : \"",
           deviceTypeIdentifier(platform, index, edition),
           "\",\n      \"modelIdentifier\" : \"Model1,1\",\n      \"minRuntimeVersionString\" : \"1.0.0\",\n"
           "      \"minRuntimeVersion\" : ",
           std::to_string(65536 + index), ",\n      \"name\" : \"", name, "\"\n    }");
}

void appendRuntime(std::string& out, const Platform& platform, int runtime, const std::string& edition)
{
    // Runtimes count up from major version 10, so iOS with its 14 runs from 10.0 to 23.0. The
    // third visionOS runtime is named "visionOS 12.0" but identified as "xrOS-12-0".
    const std::string major = std::to_string(10 + runtime);
    append(out, R"(    {
      "bundlePath" : "\/Library\/Developer\/CoreSimulator\/Volumes\/)",
           platform.runtimeName, "\",\n      \"buildversion\" : \"22C150\",\n      \"platform\" : \"",
           platform.runtimeName, "\",\n      \"identifier\" : \"com.apple.CoreSimulator.SimRuntime.",
           platform.runtimeKind, "-", major, "-0\",\n      \"version\" : \"", major,
           ".0\",\n      \"isInternal\" : false,\n      \"isAvailable\" : true,\n      \"name\" : \"",
           platform.runtimeName, " ", major, ".0\",\n      \"supportedDeviceTypes\" : [\n");
    // These nested entries make up the bulk of the runtimes listing.
    for (int index = 0; index < platform.deviceTypes; ++index) {
        const std::string name = deviceTypeName(platform, index, edition);
        // The comma goes before each entry but the first, so none is left trailing at the end of
        // the array.
        append(out, index == 0 ? "" : ",\n", "        {\n          \"bundlePath\" : \"",
               bundlePath(platform, name), "\",\n          \"name\" : \"", name,
               "\",\n          \"identifier\" : \"", deviceTypeIdentifier(platform, index, edition),
               "\",\n          \"productFamily\" : \"", platform.family, "\"\n        }");
    }
    out.append("\n      ]\n    }");
}

// The two listings as the tool prints them (two spaces a level, " : ", escaped slashes); `edition`
// tells one catalogue's names from the other's.
std::pair<std::string, std::string> catalogueListings(const std::string& edition)
{
    std::string types = "{\n  \"devicetypes\" : [\n";
    std::string runtimes = "{\n  \"runtimes\" : [\n";
    for (const Platform& platform : platforms) {
        for (int index = 0; index < platform.deviceTypes; ++index) {
            // One array spans the platforms, so the comma is left out just for the first entry of
            // the first platform. That platform is recognised by its address, which works because
            // the loop binds a reference; a copy would never match.
            types.append(&platform == platforms.data() && index == 0 ? "" : ",\n");
            appendDeviceType(types, platform, index, edition);
        }
        for (int runtime = 0; runtime < platform.runtimes; ++runtime) {
            runtimes.append(&platform == platforms.data() && runtime == 0 ? "" : ",\n");
            appendRuntime(runtimes, platform, runtime, edition);
        }
    }
    types.append("\n  ]\n}\n");
    runtimes.append("\n  ]\n}\n");
    return {types, runtimes};
}

class OpenDialog {
public:
    // Starts the real app and brings it to an open dialog with its first catalogue read, so that
    // show() measures the update alone. It throws when the form is not ready in time.
    OpenDialog()
        : m_window(startApp(m_engine, m_store))
    {
        // This handle goes at the end of the constructor, while the form and the dialog found
        // through the page stay in use until the object is destroyed.
        const std::unique_ptr<ShownPage> page = listedPage(m_window, std::chrono::seconds(60));
        m_form = page->state()->newDevice();
        // Called by name through Qt's meta-object system, as the dialog is found by its object
        // name below, so the compiler will not notice when either is renamed.
        QMetaObject::invokeMethod(page->state()->parent(), "askForNewDevice");
        m_dialog = m_window->findChild<QObject*>(QStringLiteral("newDeviceDialog"));
        // The dialog's own reading of the tools' catalogue ends before any measurement.
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(60);
        // Turns the event loop until the dialog has opened and the form has stopped loading, or 60
        // seconds have passed. The status check that follows covers both a timeout and a failed
        // reading.
        while (Clock::now() < limit && (!m_dialog || !m_dialog->property("opened").toBool() ||
                                        m_form->status() == NewDeviceForm::Status::Loading))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (m_form->status() != NewDeviceForm::Status::Ready)
            throw std::runtime_error("the dialog did not read the catalogue");
        m_contentItem = m_dialog->property("contentItem").value<QQuickItem*>();
    }

    // Both listings in hand until the dialog shows them: the seconds that took.
    double show(const std::string& types, const std::string& runtimes)
    {
        // Delivers what the previous iteration left in the queue before the clock starts, so that
        // it is not charged to this one.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        // The listings are read as the argument of this call, so parsing is within the measured
        // time.
        m_form->show(simctl::readDeviceCatalogue(types, runtimes));
        // Updates that were posted would otherwise wait for the next turn of the event loop and
        // escape the measurement.
        QCoreApplication::sendPostedEvents();
        // Polishing normally waits for the next frame; this does it at once. The call covers one
        // item and not its children, so the loop below goes through the direct children as well.
        m_contentItem->ensurePolished();
        for (QQuickItem* field : m_contentItem->childItems())
            field->ensurePolished();
        // Taken before the status check, so that the check and its possible exception are not
        // timed.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (m_form->status() != NewDeviceForm::Status::Ready)
            throw std::runtime_error("the dialog did not take the catalogue");
        return seconds;
    }

private:
    // The order matters: startApp is given the engine and the store in the initialiser list, so
    // both must be declared before m_window. On destruction the engine goes first and the store
    // after it.
    PreferenceStore m_store;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window;
    NewDeviceForm* m_form = nullptr;
    QObject* m_dialog = nullptr;
    QQuickItem* m_contentItem = nullptr;
};

using Listings = std::array<std::pair<std::string, std::string>, 2>;

// Takes the listings in the order 0, 1, 0, 1, so that consecutive iterations give the dialog
// different names.
void dialogReady(benchmark::State& state, OpenDialog& dialog, const Listings& listings)
{
    std::size_t next = 0;
    for (auto _ : state) {
        state.SetIterationTime(dialog.show(listings[next].first, listings[next].second));
        next = 1 - next;
    }
}

// Alternates the same texts as dialogReady, so that both benchmarks work through the same bytes.
// The documents are freed at the end of the iteration, after the time has been taken.
void parsingOnly(benchmark::State& state, const Listings& listings)
{
    std::size_t next = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        boost::json::value types = boost::json::parse(listings[next].first);
        boost::json::value runtimes = boost::json::parse(listings[next].second);
        benchmark::DoNotOptimize(types);
        benchmark::DoNotOptimize(runtimes);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        next = 1 - next;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir scratch;
    useFixedEnvironment(scratch.path(), QStringLiteral(VELKARO_SIMULATED_TOOLS));
    // The environment has to be complete before QGuiApplication is constructed, since Qt chooses
    // its platform plugin there.
    setEnvironment(offscreenAppEnvironment(scratch.path()));
    setEnvironment(simulatedToolsEnvironment(scratch.path()));
    QGuiApplication application(argc, argv);
    // The two catalogues have the same structure and differ in their device type names: "iPhone 1"
    // against "iPhone 1 (2nd edition)".
    const Listings listings{catalogueListings(""), catalogueListings(" (2nd edition)")};
    // Declared after the application object and so destroyed before it, as Qt's windows and engine
    // require.
    std::unique_ptr<OpenDialog> dialog;
    try {
        dialog = std::make_unique<OpenDialog>();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    // Gives "/200x30", so the full names are new-device/ours/200x30 and new-device/floor/200x30.
    const std::string name = "/" + std::to_string(deviceTypeCount) + "x" + std::to_string(runtimeCount);
    // The lambdas hold references to locals of main, which is sound because the benchmarks run in
    // the return statement below, before those locals go.
    benchmark::RegisterBenchmark(("new-device/ours" + name).c_str(),
                                 [&](benchmark::State& state) { dialogReady(state, *dialog, listings); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("new-device/floor" + name).c_str(),
                                 [&](benchmark::State& state) { parsingOnly(state, listings); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return runRegisteredBenchmarks(argc, argv);
}
