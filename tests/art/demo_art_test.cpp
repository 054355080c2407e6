// The demo pictures of art/: each loads to the height its SAUCE record gives, and
// the browser shows its title.

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "support/system_test.h"
#include "browser/browser.h"
#include "shell/shell.h"
#include "viewer/picture.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> DemoPictures() {
    std::vector<std::string> names;
    for (const char* folder : {"", "MORE/"}) {
        std::string path = std::string(DRIFT_ART_DIR) + "/" + folder;
        DIR* dir = opendir(path.c_str());
        if (!dir) continue;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".ANS") names.push_back(folder + name);
        }
        closedir(dir);
    }
    return names;
}

using DemoArt = SystemTest;

TEST_F(DemoArt, LoadsToTheHeightItsRecordGivesAndShowsItsTitle) {
    std::vector<std::string> pictures = DemoPictures();
    ASSERT_GE(pictures.size(), 4u);
    bool tall = false;
    for (const std::string& name : pictures) {
        SetUp();
        std::string bytes = ReadFile(std::string(DRIFT_ART_DIR) + "/" + name);
        ASSERT_GT(bytes.size(), 128u) << name;
        std::string record = bytes.substr(bytes.size() - 128);
        ASSERT_EQ(record.substr(0, 5), "SAUCE") << name;
        int rows = static_cast<uint8_t>(record[98]) | static_cast<uint8_t>(record[99]) << 8;
        SimAddFile("C:\\PIC.ANS", bytes);
        LoadPicture("PIC.ANS");
        EXPECT_EQ(MaxRow, rows) << name;
        tall |= rows > 100;
        AssignText(FileMask, "*.*");
        LastDrive = 'C';
        BuildCatalogue();
        ProbeSauce(Catalogue[0]);
        EXPECT_EQ(Catalogue[0].Kind, SauceFile) << name;
    }
    EXPECT_TRUE(tall);
}

}  // namespace
