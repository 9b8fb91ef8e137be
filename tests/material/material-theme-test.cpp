// SPDX-License-Identifier: MIT

#include "color/reference.h"
#include "material/material-theme.h"

#include <QColor>
#include <QMetaProperty>
#include <QTest>

// QML reads the theme through its meta-object, so the test does too: a role missing there, misnamed
// or built from another seed is what a component would get wrong.
class MaterialThemeTest : public QObject {
    Q_OBJECT
private slots:
    void exposesEveryRoleOfTheAppSeed_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QRgb>("expected");
        for (const SeedReference& reference : readReference()) {
            if (reference.seed != MaterialTheme::seed)
                continue;
            for (const auto& [role, argb] : reference.roles)
                QTest::addRow("%s", qPrintable(role)) << role << argb;
        }
    }
    void exposesEveryRoleOfTheAppSeed()
    {
        QFETCH(QString, role);
        QFETCH(QRgb, expected);
        MaterialTheme theme;
        const QMetaObject* meta = theme.metaObject();
        const int index = meta->indexOfProperty(qPrintable(role));
        QVERIFY2(index >= 0, qPrintable(role + QStringLiteral(" is not a property")));
        const QMetaProperty property = meta->property(index);
        QVERIFY(property.isConstant());
        QCOMPARE(property.metaType(), QMetaType::fromType<QColor>());
        QCOMPARE(hex(property.read(&theme).value<QColor>().rgba()), hex(expected));
    }
};

QTEST_GUILESS_MAIN(MaterialThemeTest)
#include "material-theme-test.moc"
