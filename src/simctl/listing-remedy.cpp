// SPDX-License-Identifier: MIT

#include "simctl/listing-remedy.h"

#include "platform/command-failure.h"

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
        return ListingRemedy{
            QStringLiteral("The selected developer directory is the Command Line Tools, which have no "
                           "simulators. Select Xcode in Terminal, then retry:"),
            selectXcode};
    if (says(error, QLatin1StringView("invalid active developer path")) ||
        says(error, QLatin1StringView("no developer tools were found")))
        return ListingRemedy{QStringLiteral("No developer directory is selected, or the selected one is "
                                            "gone. Install Xcode, select it in Terminal, then retry:"),
                             selectXcode};
    if (says(error, QLatin1StringView("Xcode license")) ||
        says(error, QLatin1StringView("xcodebuild -license")))
        return ListingRemedy{
            QStringLiteral("The Xcode license has not been accepted yet. Accept it in Terminal, then retry:"),
            QStringLiteral("sudo xcodebuild -license accept")};
    return std::nullopt;
}

} // namespace

std::optional<ListingRemedy> remedyForListingFailure(const std::exception& failure)
{
    if (dynamic_cast<const CommandTimeoutFailure*>(&failure))
        return ListingRemedy{
            QStringLiteral("The simulator service is not answering: it is often stuck after an update of "
                           "macOS or Xcode, or Xcode has not finished its first launch (sudo xcodebuild "
                           "-runFirstLaunch). Quit Simulator, restart the service in Terminal, then retry:"),
            QStringLiteral("killall -9 com.apple.CoreSimulator.CoreSimulatorService")};
    if (const auto* commandFailure = dynamic_cast<const CommandFailure*>(&failure);
        commandFailure && commandFailure->result())
        return remedyForToolAnswer(*commandFailure->result());
    return std::nullopt;
}

} // namespace simctl
