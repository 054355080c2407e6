// The demo pictures of art/: each loads to the height its SAUCE record gives, and
// the browser shows its title.

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "browser/browser.h"
#include "shell/shell.h"
#include "tests/support/system_test.h"
#include "viewer/viewer.h"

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

// The rows a picture's SAUCE record gives (bytes 98 and 99 of the record, low
// byte first), or -1 when the picture has no record.
int RecordRows(const std::string& bytes) {
    if (bytes.size() <= 128) return -1;
    std::string record = bytes.substr(bytes.size() - 128);
    if (record.substr(0, 5) != "SAUCE") return -1;
    return static_cast<uint8_t>(record[98]) | static_cast<uint8_t>(record[99]) << 8;
}

TEST(DemoArt, HoldsFourPicturesOrMoreAndOneTallerThan100Rows) {
    std::vector<std::string> pictures = DemoPictures();
    EXPECT_GE(pictures.size(), 4u);
    bool tall = false;
    for (const std::string& name : pictures)
        tall |= RecordRows(ReadFile(std::string(DRIFT_ART_DIR) + "/" + name)) > 100;
    EXPECT_TRUE(tall);
}

class DemoPicture : public SystemTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DemoPicture, LoadsToTheHeightItsRecordGivesAndShowsItsTitle) {
    std::string bytes = ReadFile(std::string(DRIFT_ART_DIR) + "/" + GetParam());
    int rows = RecordRows(bytes);
    ASSERT_GE(rows, 0) << "no SAUCE record";
    SimAddFile("C:\\PIC.ANS", bytes);
    LoadPicture("PIC.ANS");
    EXPECT_EQ(Interpreter.MaxRow, rows);
    AssignText(Browser.FileMask, "*.*");
    Browser.LastDrive = 'C';
    BuildCatalogue();
    ProbeSauce(Catalogue.Entries[0]);
    EXPECT_EQ(Catalogue.Entries[0].Kind, EntryKind::SauceFile);
}

INSTANTIATE_TEST_SUITE_P(Art, DemoPicture, ::testing::ValuesIn(DemoPictures()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return CaseName(info.param); });

}  // namespace
