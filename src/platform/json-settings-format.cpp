// SPDX-License-Identifier: MIT

#include "platform/json-settings-format.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace json_settings_format {

namespace {

std::optional<QJsonObject> parse(const QByteArray& content, QString* problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        if (problem)
            *problem = QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        if (problem)
            *problem = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

} // namespace

QSettings::Format format()
{
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("json"), &read, &write, Qt::CaseSensitive);
    return registered;
}

bool read(QIODevice& device, QSettings::SettingsMap& map)
{
    const std::optional<QJsonObject> object = parse(device.readAll(), nullptr);
    if (!object)
        return false;
    for (auto member = object->begin(); member != object->end(); ++member)
        map.insert(member.key(), member.value().toVariant());
    return true;
}

bool write(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject object;
    for (auto entry = map.begin(); entry != map.end(); ++entry)
        object.insert(entry.key(), QJsonValue::fromVariant(entry.value()));
    const QByteArray content = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(content) == content.size();
}

std::optional<QString> problemWith(const QByteArray& content)
{
    QString problem;
    if (parse(content, &problem))
        return std::nullopt;
    return problem;
}

} // namespace json_settings_format
