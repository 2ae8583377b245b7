// The document text itself: numbers that read back as the same doubles, unknown keys
// skipped with their lines, and files that are replaced whole or not at all.
#include "DocumentFormat.h"
#include "SafeFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

TEST(DocumentFormat, NumbersComeBackAsTheSameDoublesInTheirShortestForm) {
    PlotState p;
    // The values test the writer: negative zero, 1/3, both ends of the double range, the next
    // double after 0.5, a zero count and an empty list.
    p.map = 9;
    p.formula = "mu*sin(\xB9*x)";  // MacRoman pi
    p.xRange = {{-0.0, 1.0 / 3}};
    p.muRange = {{1e-300, 5e300}};
    p.mu = 0.1;
    p.initial = std::nextafter(0.5, 1.0);
    p.n = 7;
    p.iterations = 0;
    p.kind = 4;
    p.frame = {{-1.5, 2.0, -5.0, 1.0}};
    p.show = 0;
    p.color = {{0.1f, 0.5f, 1.0f}};
    p.window = {{2, 64, 952, 1014}};
    const std::string text = writeDocument({p});
    // Shortest form: 0.1 is written as 0.1, not a long expansion, and whole numbers in a list keep
    // a ".0".
    EXPECT_NE(text.find("mu = 0.1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("frame = [-1.5, 2.0, -5.0, 1.0]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("show = []\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\xCF\x80"), std::string::npos) << "pi in UTF-8: " << text;

    DocumentReading r = readDocument(text);
    ASSERT_TRUE(r.ok) << r.error << " at line " << r.line << "\n" << text;
    ASSERT_EQ(r.plots.size(), 1u);
    const PlotState& q = r.plots[0];
    EXPECT_EQ(q.formula, p.formula);
    EXPECT_EQ(q.xRange, p.xRange);
    // Equality cannot see the sign of zero, since -0.0 == 0.0, so signbit checks that it survived.
    EXPECT_TRUE(std::signbit((*q.xRange)[0]));
    EXPECT_EQ(q.muRange, p.muRange);
    EXPECT_EQ(q.mu, p.mu);
    EXPECT_EQ(q.initial, p.initial);
    EXPECT_EQ(q.n, p.n);
    EXPECT_EQ(q.iterations, p.iterations);
    EXPECT_EQ(q.kind, p.kind);
    EXPECT_EQ(q.frame, p.frame);
    EXPECT_EQ(q.show, p.show);
    // The colour read back is compared after narrowing to float, the type it was written from.
    EXPECT_EQ(static_cast<float>((*q.color)[0]), 0.1f);
    EXPECT_EQ(q.window, p.window);
    // Reading and writing again must reproduce the text byte for byte.
    EXPECT_EQ(writeDocument(r.plots), text) << "written again, the same text";
}

TEST(DocumentFormat, UnknownKeysAreSkippedWithTheirLines) {
    // Warnings give the line number counted from 1; omega is unknown inside a tent-map plot and
    // stays unset.
    DocumentReading r = readDocument("format = 1\nauthor = \"me\"\n[[plot]]\nmap = \"tent\"\nzoom = 3\nomega = 0.2\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.warnings.size(), 3u);
    EXPECT_EQ(r.warnings[0], "line 2: unknown key \"author\" skipped");
    EXPECT_EQ(r.warnings[1], "line 5: unknown key \"zoom\" skipped");
    EXPECT_EQ(r.warnings[2], "line 6: unknown key \"omega\" skipped") << "omega is the circle map's alone";
    EXPECT_FALSE(r.plots[0].omega);
}

class SafeFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, giving each test its own folder, which TearDown
        // removes whole.
        char name[] = "/tmp/ilvaron-safefile-XXXXXX";
        ASSERT_TRUE(mkdtemp(name));
        dir_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Counting entries catches any temporary file left beside the document.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
    }
    std::string dir_;
};

TEST_F(SafeFileTest, AGivenUpWriteLeavesTheOldFileWholeAndNothingElse) {
    const std::string path = dir_ + "/doc.ilvaron";
    std::ofstream(path) << "old";
    // A writer that returns false gives up: the result is cancelled, not ok, and the old content
    // stays.
    FileWriting w = writeFileSafely(path, [](std::ostream& out) {
        out << "half of the new";
        return false;
    });
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.cancelled);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "old");
    EXPECT_EQ(entries(), 1u);

    // !! turns the stream into bool, so a failed write reports false.
    w = writeFileSafely(path, [](std::ostream& out) { return !!(out << "new"); });
    ASSERT_TRUE(w.ok) << w.reason;
    std::ifstream again(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "new");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFileTest, ReadingRefusesFoldersMissingAndOversizedFiles) {
    std::string content, reason;
    // Each refusal gives its reason in words; a file at exactly the limit is read, and one byte
    // over is refused.
    EXPECT_FALSE(readWholeFile(dir_ + "/absent", 100, content, reason));
    EXPECT_EQ(reason, "there is no such file");
    EXPECT_FALSE(readWholeFile(dir_, 100, content, reason));
    EXPECT_EQ(reason, "it is a folder");
    std::ofstream(dir_ + "/big") << std::string(101, 'x');
    EXPECT_FALSE(readWholeFile(dir_ + "/big", 100, content, reason));
    EXPECT_EQ(reason, "it is too large to be a document");
    EXPECT_TRUE(readWholeFile(dir_ + "/big", 101, content, reason));
    EXPECT_EQ(content.size(), 101u);
}

} // namespace
