// SPDX-License-Identifier: MIT

#include "page/new-device-form.h"

#include "simctl/settling-lister.h"

#include <QPointer>

void NewDeviceForm::setDeviceTypeIndex(int index)
{
    if (index == m_deviceTypeIndex || index < 0 || index >= m_deviceTypeNames.size())
        return;
    changeForm([&] { chooseDeviceType(index); });
}

void NewDeviceForm::setRuntimeIndex(int index)
{
    if (index == m_runtimeIndex || index < 0 || index >= m_runtimeNames.size())
        return;
    changeForm([&] { m_runtimeIndex = index; });
}

void NewDeviceForm::setName(const QString& name)
{
    if (name == m_name)
        return;
    const QString typeName = m_deviceTypeIndex >= 0 ? m_deviceTypeNames.at(m_deviceTypeIndex) : QString();
    // Cleared, or written back to the device type's name: it follows the device type again.
    m_nameFollowsDeviceType = name.trimmed().isEmpty() || name == typeName;
    changeForm([&] { m_name = name; });
}

QString NewDeviceForm::deviceTypeIdentifier() const
{
    return m_deviceTypeIndex >= 0
               ? m_catalogue.deviceTypes().at(static_cast<size_t>(m_deviceTypeIndex)).identifier
               : QString();
}

QString NewDeviceForm::runtimeIdentifier() const
{
    return m_runtimeIndex >= 0 ? m_runtimes.at(static_cast<size_t>(m_runtimeIndex)).identifier : QString();
}

bool NewDeviceForm::canCreate() const
{
    return m_status == Status::Ready && !m_name.trimmed().isEmpty() && m_deviceTypeIndex >= 0 &&
           m_runtimeIndex >= 0;
}

void NewDeviceForm::load()
{
    loadCatalogue();
}

QCoro::Task<> NewDeviceForm::loadCatalogue()
{
    const QPointer<NewDeviceForm> self(this);
    const unsigned load = ++m_loads;
    if (m_status != Status::Loading)
        changeForm([this] { m_status = Status::Loading; });
    simctl::CatalogueListing listing =
        co_await simctl::listDeviceCatalogue(simctl::SettlingLister::defaultTimeLimit);
    if (!self || load != m_loads)
        co_return; // the window has gone, or a newer load owns the form
    if (listing.failure.isEmpty())
        show(std::move(listing.catalogue));
    else
        showFailure(listing.failure);
}

void NewDeviceForm::show(simctl::DeviceCatalogue catalogue)
{
    changeForm([&] {
        m_catalogue = std::move(catalogue);
        m_failure.clear();
        m_deviceTypeNames.clear();
        for (const simctl::DeviceType& type : m_catalogue.deviceTypes())
            m_deviceTypeNames << type.name;
        m_status = m_deviceTypeNames.isEmpty() ? Status::Empty : Status::Ready;
        m_nameFollowsDeviceType = true;
        m_deviceTypeIndex = -1;
        chooseDeviceType(m_catalogue.suggestedDeviceType());
    });
}

void NewDeviceForm::showFailure(const QString& failure)
{
    changeForm([&] {
        m_catalogue = {};
        m_deviceTypeNames.clear();
        m_failure = failure;
        m_status = Status::Failed;
        chooseDeviceType(-1);
    });
}

// The runtime stays where the new device type has it too; otherwise its newest is chosen.
void NewDeviceForm::chooseDeviceType(int index)
{
    const QString runtime = runtimeIdentifier();
    m_deviceTypeIndex = index;
    m_runtimes =
        index >= 0 ? m_catalogue.runtimesFor(deviceTypeIdentifier()) : std::vector<simctl::Runtime>();
    m_runtimeNames.clear();
    m_runtimeIndex = m_runtimes.empty() ? -1 : 0;
    for (std::size_t row = 0; row < m_runtimes.size(); ++row) {
        m_runtimeNames << m_runtimes[row].name;
        if (m_runtimes[row].identifier == runtime)
            m_runtimeIndex = static_cast<int>(row);
    }
    if (m_nameFollowsDeviceType)
        m_name = index >= 0 ? m_deviceTypeNames.at(index) : QString();
}

// Announces what a change changed: lists before the choices in them, so that a view never holds a
// choice beyond its list, and the status last, so that a view that acts on it finds the form filled.
template <typename Change> void NewDeviceForm::changeForm(Change&& change)
{
    const Status status = m_status;
    const QString failure = m_failure;
    const QStringList deviceTypeNames = m_deviceTypeNames;
    const QStringList runtimeNames = m_runtimeNames;
    const QString deviceType = deviceTypeIdentifier();
    const int deviceTypeIndex = m_deviceTypeIndex;
    const QString runtime = runtimeIdentifier();
    const int runtimeIndex = m_runtimeIndex;
    const QString name = m_name;
    const bool could = canCreate();
    std::forward<Change>(change)();
    if (m_deviceTypeNames != deviceTypeNames)
        emit deviceTypeNamesChanged();
    if (deviceTypeIdentifier() != deviceType || m_deviceTypeIndex != deviceTypeIndex ||
        m_runtimeNames != runtimeNames)
        emit deviceTypeChanged();
    if (runtimeIdentifier() != runtime || m_runtimeIndex != runtimeIndex)
        emit runtimeChanged();
    if (m_name != name)
        emit nameChanged();
    if (m_status != status || m_failure != failure)
        emit statusChanged();
    if (canCreate() != could)
        emit canCreateChanged();
}
