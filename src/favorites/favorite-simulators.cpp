// SPDX-License-Identifier: MIT

#include "favorites/favorite-simulators.h"

#include "platform/failure-report.h"
#include "platform/failure.h"
#include "platform/preference-store.h"

#include <QCoroFuture>
#include <QPointer>
#include <qcorosignal.h>

QCoro::Task<> FavoriteSimulators::load()
{
    const QPointer<FavoriteSimulators> self(this);
    m_load = Load::Loading;
    m_waitEnd.setRemainingTime(m_waitLimit);
    if (!m_store) {
        adoptStored({});
        co_return;
    }
    try {
        PreferenceStore* store = co_await m_store->open();
        if (!self)
            co_return;
        adoptStored(store->readTextList(favoriteSimulatorsKey).value_or(QStringList()));
    } catch (const TypeFailure& failure) {
        // A stored value that is not a list of texts is of no use to this run: the store keeps a copy
        // when the first save replaces it.
        if (!self)
            co_return;
        adoptStored({});
        reportFailure(failure);
    } catch (const std::exception& failure) {
        if (!self)
            co_return;
        m_load = Load::NotLoaded;
        emit settled();
        reportFailure(failure);
    }
}

void FavoriteSimulators::adoptStored(const QStringList& stored)
{
    m_identifiers = withPendingToggles(stored, m_togglesBeforeLoad);
    m_togglesBeforeLoad.clear();
    m_load = Load::Loaded;
    emit changed();
    emit settled();
}

QCoro::Task<> FavoriteSimulators::loadEnded()
{
    if (m_load == Load::Loading)
        co_await qCoro(this, &FavoriteSimulators::settled);
}

QCoro::Task<> FavoriteSimulators::loadEndedOrOverdue()
{
    if (m_load == Load::Loading && !m_waitEnd.hasExpired())
        co_await qCoro(this, &FavoriteSimulators::settled,
                       std::chrono::ceil<std::chrono::milliseconds>(m_waitEnd.remainingTimeAsDuration()));
}

void FavoriteSimulators::toggle(const QString& udid)
{
    apply({udid, !contains(udid)});
}

void FavoriteSimulators::forget(const QString& udid)
{
    apply({udid, false});
}

void FavoriteSimulators::apply(const FavoriteToggle& toggle)
{
    applyFavoriteToggle(m_identifiers, toggle);
    if (m_load != Load::Loaded)
        m_togglesBeforeLoad.append(toggle);
    emit changed();
}

QCoro::Task<> FavoriteSimulators::save()
{
    const QPointer<FavoriteSimulators> self(this);
    try {
        if (m_load == Load::NotLoaded)
            co_await load();
        else
            co_await loadEnded();
        if (!self || m_load != Load::Loaded || !m_store)
            co_return; // never write over stored identifiers that this run has not seen
        PreferenceStore* store = co_await m_store->open();
        if (!self)
            co_return;
        const std::optional<QString> failure =
            co_await store->writeTextList(favoriteSimulatorsKey, m_identifiers);
        if (self && failure)
            emit saveFailed(*failure);
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
}
