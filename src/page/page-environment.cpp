// SPDX-License-Identifier: MIT

#include "page/page-environment.h"

#include <QObject>
#include <QQmlEngine>

namespace {

// The environment as a child of its engine, which keeps it as long as the pages that it makes.
class EngineEnvironment : public QObject {
    Q_OBJECT

public:
    EngineEnvironment(const PageEnvironment& environment, QQmlEngine& engine)
        : QObject(&engine)
        , environment(environment)
    {
    }

    const PageEnvironment environment;
};

EngineEnvironment* environmentOf(const QQmlEngine& engine)
{
    return engine.findChild<EngineEnvironment*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void PageEnvironment::giveTo(QQmlEngine& engine) const
{
    delete environmentOf(engine);
    new EngineEnvironment(*this, engine);
}

PageEnvironment PageEnvironment::of(const QQmlEngine* engine)
{
    const EngineEnvironment* given = engine ? environmentOf(*engine) : nullptr;
    return given ? given->environment : PageEnvironment();
}

#include "page-environment.moc"
