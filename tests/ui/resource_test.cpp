/*
 * Builds throwaway folder trees to check where the asset root is found, then checks that path
 * parts join beneath the real root.
 */
#include "ui/resource.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace corvane;

TEST(Resource, FindsTheAssetsBesideTheProgramOrInItsInstalledDataFolder) {
    QTemporaryDir portable, installed, bare;
    QDir(portable.path()).mkpath("assets");
    QDir(installed.path()).mkpath("bin");
    QDir(installed.path()).mkpath("share/corvane/assets");
    // The root is the folder holding assets, not assets itself; from bin it is the sibling
    // share/corvane.
    EXPECT_EQ(resource_root_in(portable.path()), portable.path());
    EXPECT_EQ(resource_root_in(installed.filePath("bin")), installed.filePath("share/corvane"));
    EXPECT_EQ(resource_root_in(bare.path()), bare.path());  // nothing found: the program's own folder
    EXPECT_EQ(resource({"assets", "icon.png"}), QDir(resource_root()).filePath("assets/icon.png"));
}
