// SPDX-License-Identifier: MIT

#include "simctl/listing-remedy.h"

#include "platform/command-failure.h"

#include <QFileInfo>

namespace simctl {

namespace {

const QString selectXcode = QStringLiteral("sudo xcode-select --switch /Applications/Xcode.app");

// xcrun's status when it finds no such tool in the selected developer directory.
constexpr int toolNotFound = 72;

bool says(const QString& text, QLatin1StringView words)
{
    return text.contains(words, Qt::CaseInsensitive);
}

std::optional<ListingRemedy> remedyForToolAnswer(const CommandResult& result)
{
    const QString error = result.standardError();
    if (result.exitCode == toolNotFound &&
        says(error, QLatin1StringView(R"(unable to find utility "simctl")")))
        return ListingRemedy{ListingTrouble::CommandLineToolsSelected, selectXcode};
    if (says(error, QLatin1StringView("invalid active developer path")) ||
        says(error, QLatin1StringView("no developer tools were found")))
        return ListingRemedy{ListingTrouble::NoDeveloperDirectory, selectXcode};
    if (says(error, QLatin1StringView("Xcode license")) ||
        says(error, QLatin1StringView("xcodebuild -license")))
        return ListingRemedy{ListingTrouble::LicenseNotAccepted,
                             QStringLiteral("sudo xcodebuild -license accept")};
    return std::nullopt;
}

} // namespace

std::optional<ListingRemedy> remedyForListingFailure(const std::exception& failure)
{
    if (dynamic_cast<const CommandTimeoutFailure*>(&failure))
        return ListingRemedy{ListingTrouble::ServiceNotAnswering,
                             QStringLiteral("killall -9 com.apple.CoreSimulator.CoreSimulatorService")};
    if (const auto* notStarted = dynamic_cast<const CommandStartFailure*>(&failure);
        notStarted && QFileInfo(notStarted->program()).fileName() == QLatin1StringView("xcrun"))
        return ListingRemedy{ListingTrouble::DeveloperToolsMissing, selectXcode};
    if (const auto* commandFailure = dynamic_cast<const CommandFailure*>(&failure);
        commandFailure && commandFailure->result())
        return remedyForToolAnswer(*commandFailure->result());
    return std::nullopt;
}

} // namespace simctl
