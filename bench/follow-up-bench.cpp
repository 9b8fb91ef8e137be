// SPDX-License-Identifier: MIT

// Case 8: a follow-up listing of 1,000 devices in which one state changed, brought into the real
// root's list in place (`ListedDevicesModel::update`) against the same list handed over whole
// (`replace`, a model reset), each until the list view has responded: posted events delivered and
// the view laid out, its delegates created or rebound. The in-place update must leave every card on
// screen as it was: the same object at the same row, never pooled for reuse.
//
// Case 9: the filter over the same 1,000 devices, one keystroke at a time, until the list view has
// responded, against the floor of matching the same words over the same records in a plain loop.
// A keystroke should cost less than a frame at 60 Hz.
#include "child-process.h"
#include "fixed-environment.h"
#include "listing-generator.h"
#include "main/app-start.h"
#include "platform/preference-store.h"
#include "real-root.h"
#include "run-benchmarks.h"
#include "support/simulated-tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t deviceCount = 1000;
// A row on screen, so that the view has a card to bring up to date.
constexpr size_t changedRow = 1;

// A card on screen before a change, and whether the view gave it up meanwhile.
struct CardOnScreen {
    int row;
    QPointer<QQuickItem> card;
    QString udid;
    std::unique_ptr<QSignalSpy> pooled;
};

// The list view's own class, whose attached object the view tells of pooling.
const QMetaObject* listViewClass(QQuickItem* list)
{
    const QMetaObject* type = list->metaObject();
    while (type && qstrcmp(type->className(), "QQuickListView") != 0)
        type = type->superClass();
    return type;
}

class ListedApp {
public:
    ListedApp()
        : m_window(startApp(m_engine, m_store))
    {
        m_page = listedPage(m_window, std::chrono::seconds(60));
        if (m_page->state()->simulators()->rowCount() != static_cast<int>(deviceCount))
            throw std::runtime_error("the page listed the wrong number of devices");
        const QMetaObject* listView = listViewClass(m_page->list());
        m_attached = listView ? qmlAttachedPropertiesFunction(m_page->list(), listView) : nullptr;
        if (!m_attached)
            throw std::runtime_error("the list is not a ListView");
    }

    // The list as it is, with the changed row's state switched between shut down and booted.
    [[nodiscard]] std::vector<simctl::SimulatorDevice> nextListing() const
    {
        std::vector<simctl::SimulatorDevice> devices = m_page->state()->simulators()->devices();
        QString& state = devices.at(changedRow).state;
        state = state == QLatin1String("Booted") ? QStringLiteral("Shutdown") : QStringLiteral("Booted");
        return devices;
    }

    // Hands the listing to the model in one of the two ways and lets the view respond: the seconds
    // that took, and how many of the cards on screen before are not the same object at the same row
    // for the same device after it, or were pooled for reuse meanwhile.
    template <typename HandOver>
    std::pair<double, int> handOver(std::vector<simctl::SimulatorDevice> devices, HandOver&& handOver)
    {
        settle();
        std::vector<CardOnScreen> before = cardsOnScreen();
        QQuickItem* list = m_page->list();
        ListedDevicesModel* model = m_page->state()->simulators();
        const Clock::time_point start = Clock::now();
        std::forward<HandOver>(handOver)(model, std::move(devices));
        QCoreApplication::sendPostedEvents();
        list->ensurePolished();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

        int notKept = 0;
        for (const CardOnScreen& card : before) {
            const bool same = card.card && card.card == m_page->cardAt(card.row) &&
                              card.card->property("udid").toString() == card.udid && card.pooled->isEmpty();
            notKept += same ? 0 : 1;
        }
        return {seconds, notKept};
    }

    // Sets the filter's text as a keystroke does and lets the view respond: the seconds it took.
    double typeFilter(const QString& text)
    {
        settle();
        const Clock::time_point start = Clock::now();
        m_page->state()->setFilterText(text);
        QCoreApplication::sendPostedEvents();
        m_page->list()->ensurePolished();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    [[nodiscard]] const std::vector<simctl::SimulatorDevice>& devices() const
    {
        return m_page->state()->simulators()->devices();
    }

private:
    // What the previous change left for the event loop (delegates built in the background, a
    // frame) is done before the next one is measured.
    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    std::vector<CardOnScreen> cardsOnScreen() const
    {
        std::vector<CardOnScreen> cards;
        for (const int row : m_page->rowsOnScreen()) {
            QQuickItem* card = m_page->cardAt(row);
            QObject* attached = card ? qmlAttachedPropertiesObject(card, m_attached, false) : nullptr;
            if (!attached)
                throw std::runtime_error("a row on screen has no card of the view");
            cards.push_back({row, card, card->property("udid").toString(),
                             std::make_unique<QSignalSpy>(attached, SIGNAL(pooled()))});
        }
        return cards;
    }

    PreferenceStore m_store;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window;
    std::unique_ptr<ShownPage> m_page;
    QQmlAttachedPropertiesFunc m_attached = nullptr;
};

void followUp(benchmark::State& state, ListedApp& app, bool inPlace)
{
    int notKept = 0;
    for (auto _ : state) {
        const auto [seconds, cardsNotKept] =
            app.handOver(app.nextListing(), [inPlace](auto* model, auto devices) {
                if (inPlace)
                    model->update(std::move(devices));
                else
                    model->replace(std::move(devices));
            });
        state.SetIterationTime(seconds);
        notKept = std::max(notKept, cardsNotKept);
    }
    // bench/report.py holds the update to none.
    state.counters["cards_not_kept"] = notKept;
}

// What a user types to find a device, a key at a time, and takes back again.
QStringList keystrokes()
{
    const QString typed = QStringLiteral("iphone 16 pro");
    QStringList texts;
    for (qsizetype length = 1; length <= typed.size(); ++length)
        texts << typed.left(length);
    for (qsizetype length = typed.size() - 1; length >= 0; --length)
        texts << typed.left(length);
    return texts;
}

void filtering(benchmark::State& state, ListedApp& app)
{
    const QStringList texts = keystrokes();
    qsizetype next = 0;
    double total = 0;
    for (auto _ : state) {
        const double seconds = app.typeFilter(texts[next]);
        next = (next + 1) % texts.size();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["keystroke_seconds"] = total / static_cast<double>(state.iterations());
}

// The same words matched over the same records, with nothing else.
void filteringFloor(benchmark::State& state, ListedApp& app)
{
    const QStringList texts = keystrokes();
    const std::vector<simctl::SimulatorDevice>& devices = app.devices();
    qsizetype next = 0;
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const QStringList words = texts[next].split(u' ', Qt::SkipEmptyParts);
        int matching = 0;
        for (const simctl::SimulatorDevice& device : devices) {
            bool all = true;
            for (const QString& word : words)
                all = all && (device.name.contains(word, Qt::CaseInsensitive) ||
                              device.udid.contains(word, Qt::CaseInsensitive) ||
                              device.state.contains(word, Qt::CaseInsensitive));
            matching += all ? 1 : 0;
        }
        benchmark::DoNotOptimize(matching);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        next = (next + 1) % texts.size();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["keystroke_seconds"] = total / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir scratch;
    useFixedEnvironment(scratch.path(), QStringLiteral(VELKARO_SIMULATED_TOOLS));
    const QDir folder(scratch.path());
    const QString listing = folder.filePath(QStringLiteral("listing.json"));
    QFile file(listing);
    const std::string text = generatedListing(deviceCount);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0)
        return 1;
    file.close();
    setEnvironment(offscreenAppEnvironment(folder.path()));
    setEnvironment(simulatedToolsEnvironment(folder.path()));
    // A home without a device set: nothing on disk changes the list but the benchmark.
    setEnvironment({{QStringLiteral("HOME"), folder.filePath(QStringLiteral("home"))},
                    {QStringLiteral("VELKARO_SIMULATED_LISTING"), listing}});
    QGuiApplication application(argc, argv);
    std::unique_ptr<ListedApp> app;
    try {
        app = std::make_unique<ListedApp>();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    benchmark::RegisterBenchmark("follow-up/ours/1000",
                                 [&](benchmark::State& state) { followUp(state, *app, true); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("follow-up/floor/1000",
                                 [&](benchmark::State& state) { followUp(state, *app, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("filter/ours/1000", [&](benchmark::State& state) { filtering(state, *app); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("filter/floor/1000",
                                 [&](benchmark::State& state) { filteringFloor(state, *app); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return runRegisteredBenchmarks(argc, argv);
}
