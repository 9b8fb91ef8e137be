// SPDX-License-Identifier: MIT

#pragma once

#include "favorites/favorite-list.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <chrono>

class PreferenceStore;

// The favourite device identifiers of this run, kept with the preference store: loads the stored
// ones, replays the presses made before they were known, and saves.
//
// Until the stored favourites are known, a save could replace identifiers that this run never saw,
// and a listing would mark devices from an incomplete list: saves wait for the load, and a save
// after a failed load loads again first and writes nothing if that fails too.
class FavoriteSimulators : public QObject {
    Q_OBJECT

public:
    enum class Load { NotLoaded, Loading, Loaded };

    using QObject::QObject;

    // Where the favourites are kept between runs, which must outlive this object; without one they
    // last as long as it does. Set before the first load.
    void setStore(PreferenceStore* store) { m_store = store; }

    [[nodiscard]] const QStringList& identifiers() const { return m_identifiers; }
    [[nodiscard]] bool contains(const QString& udid) const { return m_identifiers.contains(udid); }
    [[nodiscard]] Load loadState() const { return m_load; }

    // A load that fails is not retried on its own; the next save tries again before it writes.
    QCoro::Task<> load();

    // Ends when the load in progress has ended, or when it has run for the wait limit. A listing
    // holds its output for the load for a while, so that stored favourites come first from the
    // first listed frame, but a store that never answers (a hung network home folder) must not
    // keep the list from the user: after the limit the list shows with the favourites known so
    // far, and the load, when it ends, brings the marks up to date.
    QCoro::Task<> loadEndedOrOverdue();
    static constexpr std::chrono::milliseconds defaultWaitLimit{2000};
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }

    // Marks the device when it is not a favourite and unmarks it when it is; a save keeps it.
    void toggle(const QString& udid);
    // Unmarks the device, stored or not yet known: it has gone. A save keeps it.
    void forget(const QString& udid);
    QCoro::Task<> save();

signals:
    // The identifiers changed: by a press, or because the stored ones became known.
    void changed();
    // A load has ended, whether it succeeded or not.
    void settled();
    // The store refused a save; `reason` names the place and why. The identifiers stay as they are.
    void saveFailed(const QString& reason);

private:
    void apply(const FavoriteToggle& toggle);
    void adoptStored(const QStringList& stored);
    QCoro::Task<> loadEnded();

    PreferenceStore* m_store = nullptr;
    QStringList m_identifiers;
    Load m_load = Load::NotLoaded;
    std::chrono::milliseconds m_waitLimit = defaultWaitLimit;
    QDeadlineTimer m_waitEnd;
    QList<FavoriteToggle> m_togglesBeforeLoad;
};
