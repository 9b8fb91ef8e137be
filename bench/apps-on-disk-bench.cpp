// SPDX-License-Identifier: MIT

// Case 11: a shut-down device's 50 apps read from disk, laid out as CoreSimulator lays them out
// (bench/app-layout.h). Ours: apps::appsOnDisk, which finds the containers, reads every bundle's
// Info.plist and every container's metadata through the app's property-list reader, pairs them and
// finds each icon. Floor: libplist alone parsing the same property lists, from a list of their paths
// made beforehand. The files are in the page cache after the first iteration, as at a second look.
#include "app-layout.h"
#include "apps/apps-on-disk.h"
#include "fixed-environment.h"
#include "run-benchmarks.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <plist/plist.h>

namespace {

constexpr int appCount = 50;

void floor(benchmark::State& state, const AppLayout& layout)
{
    for (auto _ : state) {
        int parsed = 0;
        for (const QString& path : layout.propertyLists) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            plist_t root = nullptr;
            plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
            if (root) {
                ++parsed;
                plist_free(root);
            }
        }
        if (parsed != layout.propertyLists.size()) {
            state.SkipWithError("a property list did not parse");
            break;
        }
    }
}

void ours(benchmark::State& state, const QString& deviceFolder)
{
    for (auto _ : state) {
        const std::vector<apps::InstalledApp> apps = apps::appsOnDisk(deviceFolder);
        const bool allWhole = std::all_of(apps.cbegin(), apps.cend(), [](const apps::InstalledApp& app) {
            return app.isComplete && !app.iconPath.isEmpty() && !app.dataContainer.isEmpty();
        });
        if (apps.size() != static_cast<size_t>(appCount) || !allWhole) {
            state.SkipWithError("the device's apps were not all read whole");
            break;
        }
        benchmark::DoNotOptimize(apps.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir scratch;
    useFixedEnvironment(scratch.path(), QStringLiteral(VELKARO_INSTANT_TOOLS));
    const QString deviceFolder =
        scratch.filePath(QStringLiteral("Devices/0D0D0D0D-ADDE-4000-8000-000000000050"));
    AppLayout layout;
    try {
        layout = layOutApps(deviceFolder, appCount);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    benchmark::RegisterBenchmark("apps-on-disk/ours/50", [&](benchmark::State& state) {
        ours(state, deviceFolder);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("apps-on-disk/floor/50", [&](benchmark::State& state) {
        floor(state, layout);
    })->Unit(benchmark::kMillisecond);
    return runRegisteredBenchmarks(argc, argv);
}
