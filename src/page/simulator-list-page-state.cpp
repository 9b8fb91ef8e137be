#include "page/simulator-list-page-state.h"

#include "platform/command-runner.h"
#include "platform/failure.h"
#include "simctl/simulator-boot.h"
#include "simctl/simulator-listing.h"

#include <QPointer>
#include <boost/stacktrace.hpp>

#include <cstdio>
#include <sstream>

namespace {

QString textFormOf(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const Failure*>(&failure))
        return own->textForm();
    return QString::fromUtf8(failure.what());
}

// Our own failures carry the stack of where they were raised; for anything else the stack of the
// handler is the best that is left.
QString stackTraceOf(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const Failure*>(&failure))
        return own->stackTraceText();
    std::ostringstream text;
    text << boost::stacktrace::stacktrace();
    return QString::fromStdString(text.str());
}

void writeConsoleLines(const QString& text)
{
    const QByteArray bytes = text.endsWith(QLatin1Char('\n')) ? text.toUtf8() : (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

SimulatorListPageState::SimulatorListPageState(QObject* parent)
    : QObject(parent)
{
}

void SimulatorListPageState::componentComplete()
{
    fetchSimulators();
}

void SimulatorListPageState::fetchSimulators()
{
    _fetchSimulators();
}

void SimulatorListPageState::bootSimulator(const QString& udid)
{
    _bootSimulator(udid);
}

SimulatorListPageState::BodyState SimulatorListPageState::_buildBody() const
{
    if (_isLoading)
        return BodyState::Loading;
    if (_errorMessage)
        return BodyState::Failed;
    if (_simulators.isEmpty())
        return BodyState::Empty;
    return BodyState::Listed;
}

template <typename Change> void SimulatorListPageState::changeState(Change&& change)
{
    const bool wasLoading = _isLoading;
    const std::optional<QString> previousError = _errorMessage;
    const BodyState previousBody = _buildBody();
    std::forward<Change>(change)();
    if (_isLoading != wasLoading)
        emit isLoadingChanged();
    if (_errorMessage != previousError)
        emit errorMessageChanged();
    if (_buildBody() != previousBody)
        emit bodyStateChanged();
}

QCoro::Task<> SimulatorListPageState::_fetchSimulators()
{
    const ListingTicket listing = startListing();
    const QPointer<SimulatorListPageState> self(this);
    try {
        CommandRunner runner;
        const QList<CommandResult> results = co_await runner.run(listDevicesCommandLine());
        if (!self)
            co_return;
        finishListing(listing, devicesFromListingResults(results, _favoriteSimulators));
    } catch (const std::exception& failure) {
        if (self)
            failListing(listing, failure);
    }
}

SimulatorListPageState::ListingTicket SimulatorListPageState::startListing()
{
    const ListingTicket listing{++m_listingsStarted};
    changeState([this] {
        _isLoading = true;
        _errorMessage.reset();
    });
    return listing;
}

// A listing that ends after a later-started one has ended would show older states than the page
// already shows, so it changes nothing.
bool SimulatorListPageState::isSuperseded(ListingTicket listing) const
{
    return listing.startOrder < m_newestEndedListing;
}

void SimulatorListPageState::finishListing(ListingTicket listing, std::vector<SimulatorDevice> devices)
{
    if (isSuperseded(listing))
        return;
    m_newestEndedListing = listing.startOrder;
    changeState([&] {
        _simulators.replace(std::move(devices));
        _isLoading = false;
    });
}

void SimulatorListPageState::failListing(ListingTicket listing, const std::exception& failure)
{
    const QString textForm = textFormOf(failure);
    writeConsoleLines(textForm);
    writeConsoleLines(stackTraceOf(failure));
    if (isSuperseded(listing))
        return;
    m_newestEndedListing = listing.startOrder;
    changeState([&] {
        _errorMessage = QStringLiteral("Error fetching simulators: ") + textForm;
        _isLoading = false;
    });
}

QCoro::Task<> SimulatorListPageState::_bootSimulator(QString udid)
{
    const QPointer<SimulatorListPageState> self(this);
    const BootOutcome outcome = co_await ::bootSimulator(std::move(udid));
    if (!self)
        co_return; // the window has gone: there is no page left to tell
    if (outcome.succeeded)
        fetchSimulators();
    _showMessage(outcome.message);
}

void SimulatorListPageState::_showMessage(const QString& text)
{
    emit messageShown(text);
}
