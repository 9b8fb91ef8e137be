// SPDX-License-Identifier: MIT

#include "page/device-filter-model.h"

#include <QRegularExpression>

#include <algorithm>

DeviceFilterModel::DeviceFilterModel(ListedDevicesModel* devices, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_devices(devices)
{
    setSourceModel(devices);
}

void DeviceFilterModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Qt 6.10 asks to be told before the filter changes, and deprecates the older call later.
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    beginFilterChange();
#endif
    m_text = text;
    m_words = text.split(blanks, Qt::SkipEmptyParts);
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    endFilterChange(Direction::Rows);
#else
    invalidateRowsFilter();
#endif
}

// Reads the records themselves rather than through data(): a keystroke looks at every device, and
// a thousand of them should take well under a frame.
bool DeviceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const
{
    if (m_words.isEmpty())
        return true;
    const simctl::SimulatorDevice& device = m_devices->devices().at(static_cast<size_t>(sourceRow));
    return std::all_of(m_words.cbegin(), m_words.cend(), [&](const QString& word) {
        return device.name.contains(word, Qt::CaseInsensitive) ||
               device.udid.contains(word, Qt::CaseInsensitive) ||
               device.state.contains(word, Qt::CaseInsensitive);
    });
}

int DeviceFilterModel::rowOf(const QString& udid) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex listed = mapToSource(index(row, 0));
        if (m_devices->devices().at(static_cast<size_t>(listed.row())).udid == udid)
            return row;
    }
    return -1;
}
