// GetParams answered by scripted keys: rows and heights, field kinds, reading back.
#include "DialogResources.h"
#include "setValues.h"

#include "Windows/WindowRecord.h"
#include "host/headless/HeadlessHost.h"
#include "tb/Dialogs.h"
#include "tb/QuickDraw.h"
#include "tb/Script.h"
#include "tb/TextUtils.h"
#include "tb/Windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string pascal(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// One screen for the whole suite: the dialog is made once and kept, as in the program.
class GetParamsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host = new tb::headless::HeadlessHost(1280, 1024, out, err);
        host->setQuitAtEnd(false);
        tb::setHost(host);
        registerDialogResources();
    }
    static void TearDownTestSuite() {
        tb::setHost(nullptr);
        delete host;
        host = nullptr;
    }
    void SetUp() override {
        out.str("");
        tb::useLocaleNumberParts();
    }

    // Runs GetParams with the script as the user's answer.
    template <typename... Args>
    SInt32 ask(const std::string& answer, const char* format, Args... args) {
        host->addScript(answer);
        Str255 title;
        CopyCStringToPascal("Prompt", title);
        return GetParams(title, format, args...);
    }

    // Printed lines that start with the prefix, the prefix removed.
    static std::vector<std::string> printed(const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
        return lines;
    }

    static inline std::ostringstream out, err;
    static inline tb::headless::HeadlessHost* host = nullptr;
};

TEST_F(GetParamsTest, HeightFollowsTheRowsAtTheBottomRightCorner) {
    // The template is 215 high: each row fewer takes 25 off, the top stays put.
    struct Case {
        const char* format;
        int bottom;
    } cases[] = {
        {"a=%lf", 854},
        {"a=%lf b=%lf", 879},
        {"a=%lf b=%lf c=%lf", 904},
        {"a=%lf b=%lf c=%lf d=%lf", 929},
        {"a=%lf b=%lf c=%lf d=%lf e=%lf f=%lf g=%lf", 1004},
        {"a=%lf b=%lf", 879}, // shorter again after the tallest
    };
    double v[7] = {};
    for (const Case& c : cases) {
        out.str("");
        ask("print windows\nkey escape\n", c.format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        std::vector<std::string> windows = printed("window: dialog visible ");
        ASSERT_EQ(windows.size(), 1u) << c.format;
        // Content right edge 5 pixels from the screen's, full-height bottom 20 above its bottom.
        EXPECT_EQ(windows[0], "885 789 1275 " + std::to_string(c.bottom) + " \"Ilvaron\"") << c.format;
    }
    out.str("");
    ask("print windows\nkey escape\n", "a=%lf", &v[0]);
    host->feedAll();
    // Hidden between calls, at the same place.
    std::vector<std::string> windows = printed("window: dialog ");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].substr(0, 8), "visible ");
}

TEST_F(GetParamsTest, RowsShowLabelsAndValuesOfEachKind) {
    short s = -25536;
    SInt32 l = 2147483647;
    float f = 0.25f;
    double d = 3.5699456;
    Str255 text;
    CopyCStringToPascal("sin(x)+\xB5", text);
    // %c and a letter that is no conversion take no argument and show an empty field.
    ASSERT_EQ(ask("print dialog\nkey return\n", "c=%c s,=%d; q=%q l=%ld f=%f d=%lf t=%s", &s, &l, &f, &d, text), 1);
    std::vector<std::string> items = printed("item: ");
    std::vector<std::string> expected = {
        "1 button \"OK\"",      "2 button \"Cancel\"",   "3 edit \"\"",           "4 edit \"-25536\"",
        "5 edit \"\"",          "6 edit \"2147483647\"", "7 edit \"0.25\"",       "8 edit \"3.5699456\"",
        "9 edit \"sin(x)+µ\"",  "10 static \"Prompt\"", "11 static \"c=\"",      "12 static \" s=\"",
        "13 static \" q=\"",    "14 static \" l=\"",     "15 static \" f=\"",     "16 static \" d=\"",
        "17 static \" t=\"",
    };
    EXPECT_EQ(items, expected);
    // Untouched, every field gives back exactly what it showed.
    EXPECT_EQ(s, -25536);
    EXPECT_EQ(l, 2147483647);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(d, 3.5699456);
    EXPECT_EQ(pascal(text), "sin(x)+\xB5");
}

TEST_F(GetParamsTest, TypedValuesAreStoredAndTabSelectsTheNextField) {
    short s = 1;
    SInt32 l = 500;
    float f = 0;
    double d = 0;
    Str255 text;
    text[0] = 0;
    std::string formula(200, 'x');
    ASSERT_EQ(ask("type -7.\nkey tab\ntype 1e+9\nkey tab\ntype 0.5\nkey tab\ntype -1.25e-7\nkey tab\ntype " +
                      formula + "\nkey enter\n",
                  "s=%d l=%ld f=%f d=%lf t=%s", &s, &l, &f, &d, text),
              1);
    EXPECT_EQ(s, -7);
    EXPECT_EQ(l, 1000000000);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(d, -1.25e-7);
    EXPECT_EQ(pascal(text), formula);

    // A value that the shown digits only round survives an untouched OK.
    d = 0.1 + 0.2;
    ASSERT_EQ(ask("key return\n", "d=%lf", &d), 1);
    EXPECT_EQ(d, 0.1 + 0.2);
}

TEST_F(GetParamsTest, CancelChangesNothing) {
    for (const char* cancel : {"key escape\n", "key . cmd\n", "click 1225 839\n"}) {
        double a = 1, b = 2;
        EXPECT_EQ(ask(std::string("type 5\nkey tab\ntype 6\n") + cancel, "a=%lf b=%lf", &a, &b), 0) << cancel;
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
    }
}

TEST_F(GetParamsTest, UnreadableOrOutOfRangeFieldsGiveTheAlert) {
    struct Case {
        const char* typed; // into the first field of "n=%d t=%ld x=%lf"
        int field;         // 0, 1 or 2
    } cases[] = {
        {"abc", 2}, {"40000", 0}, {"-32769", 0}, {"3000000000", 1}, {"-2147483649", 1},
        {"1e+12", 1}, {"", 2}, {"2.5", 0},
    };
    for (const Case& c : cases) {
        out.str("");
        short n = 3;
        SInt32 t = 4;
        double x = 5;
        std::string keys;
        for (int i = 0; i < c.field; ++i) keys += "key tab\n";
        keys += c.typed[0] ? std::string("type ") + c.typed + "\n" : "key backspace\n";
        EXPECT_EQ(ask(keys + "key return\nprint windows\nprint dialog\nkey return\n", "n=%d t=%ld x=%lf", &n, &t, &x), 0)
            << c.typed;
        EXPECT_EQ(n, 3) << c.typed;
        EXPECT_EQ(t, 4) << c.typed;
        EXPECT_EQ(x, 5) << c.typed;
        EXPECT_EQ(printed("window: alert visible").size(), 1u) << c.typed;
        std::vector<std::string> items = printed("item: ");
        ASSERT_EQ(items.size(), 2u) << c.typed;
        EXPECT_EQ(items[1], "2 static \"Error reading data (bad format?). Please try again\"");
    }
    // The widest integers that fit are read, also past the number pattern's seven places.
    short n = 0;
    SInt32 t = 0;
    ASSERT_EQ(ask("type -32768\nkey tab\ntype -2147483648\nkey return\n", "n=%d t=%ld", &n, &t), 1);
    EXPECT_EQ(n, -32768);
    EXPECT_EQ(t, INT32_MIN);
}

TEST_F(GetParamsTest, FieldsAfterAFailingOneAreStoredAndStringsAlways) {
    double a = 1, b = 2, c = 3;
    Str255 text;
    CopyCStringToPascal("old", text);
    EXPECT_EQ(ask("type 10\nkey tab\ntype bad\nkey tab\ntype 30\nkey tab\ntype new text\nkey return\nkey return\n",
                  "a=%lf b=%lf c=%lf s=%s", &a, &b, &c, text),
              0);
    // Read from the last field to the first: c before the bad b is stored, a is not.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 30);
    // The text comes back as typed, so a caller can offer it again.
    EXPECT_EQ(pascal(text), "new text");
}

TEST_F(GetParamsTest, MarkerAndLastRowKinds) {
    double a = 1;
    SInt32 marker = 0;
    // %m with 0 keeps its row; its value is written back unchanged.
    ASSERT_EQ(ask("print windows\nkey return\n", "a=%lf%m", &a, &marker), 1);
    EXPECT_EQ(printed("window: dialog visible "), std::vector<std::string>{"885 789 1275 879 \"Ilvaron\""});
    EXPECT_EQ(marker, 0);
    // A non-zero %m takes another row off; %b removes its own row and takes no argument.
    out.str("");
    marker = 42;
    double b = 2;
    ASSERT_EQ(ask("print windows\nprint dialog\nkey tab\nkey tab\ntype 9\nkey return\n", "a=%lf b=%lf%m", &a,
                  &b, &marker),
              1);
    EXPECT_EQ(printed("window: dialog visible "), std::vector<std::string>{"885 789 1275 879 \"Ilvaron\""});
    EXPECT_EQ(printed("item: 5 ").size(), 0u);
    // The cut-off field takes no typing either: the second Tab comes back to the first.
    EXPECT_EQ(a, 9);
    EXPECT_EQ(marker, 42);
    out.str("");
    ASSERT_EQ(ask("print windows\nprint dialog\nkey return\n", "a=%lf b=%b", &a), 1);
    EXPECT_EQ(printed("window: dialog visible "), std::vector<std::string>{"885 789 1275 854 \"Ilvaron\""});
    EXPECT_EQ(printed("item: 4 ").size(), 0u);
}

TEST_F(GetParamsTest, AStringRowGetsAWideFieldAndNumberRowsKeepTheirs) {
    // The dialog, hidden between calls, and the places of its items.
    auto dialog = [] {
        for (WindowRef w : tb::wm::windowList())
            if (DialogRef d = GetDialogFromWindow(w)) return d;
        return DialogRef(nullptr);
    };
    auto place = [&](short item) {
        Rect r;
        GetDialogItem(dialog(), item, nullptr, nullptr, &r);
        return std::vector<int>{r.left, r.top, r.right, r.bottom};
    };
    using Places = std::vector<std::vector<int>>;
    auto places = [&] { return Places{place(1), place(2), place(10), place(3), place(4), place(5)}; };
    const Places narrow = {{300, 10, 380, 30}, {300, 40, 380, 60}, {10, 10, 290, 30},
                           {120, 40, 280, 58}, {120, 65, 280, 83}, {120, 90, 280, 108}};
    const Places wide = {{620, 10, 700, 30}, {620, 40, 700, 60}, {10, 10, 610, 30},
                         {120, 40, 280, 58}, {120, 65, 600, 83}, {120, 90, 280, 108}};
    double a = 1, b = 2;
    Str255 text;
    CopyCStringToPascal("x", text);
    struct Step {
        bool string;
        const char* keys;
        std::vector<std::string> windows;
        Places items;
    } steps[] = {
        // Wider to the left: OK and Cancel stay where they were on the screen.
        {true, "print windows\nclick 1225 839\n", {"565 789 1275 904 \"Ilvaron\""}, wide},
        {false, "print windows\nkey escape\n", {"885 789 1275 904 \"Ilvaron\""}, narrow},
        // Dragged 100 pixels left while wide, it comes back narrow that much further left.
        {true, "drag 900 779 800 779\nprint windows\nkey escape\n", {"465 789 1175 904 \"Ilvaron\""}, wide},
        {false, "print windows\nkey escape\n", {"785 789 1175 904 \"Ilvaron\""}, narrow},
    };
    for (const Step& step : steps) {
        out.str("");
        if (step.string) EXPECT_EQ(ask(step.keys, "a=%lf t=%s b=%lf", &a, text, &b), 0) << step.keys;
        else EXPECT_EQ(ask(step.keys, "a=%lf t=%lf b=%lf", &a, &b, &b), 0) << step.keys;
        EXPECT_EQ(printed("window: dialog visible "), step.windows) << step.keys;
        EXPECT_EQ(places(), step.items) << step.keys;
    }
    // Back where it started, for the other tests.
    ask("drag 800 779 900 779\nkey escape\n", "a=%lf", &a);
}

TEST_F(GetParamsTest, FormatsWithoutConversionsOrWithTooManyShowNoDialog) {
    EXPECT_EQ(ask("print windows\n", "no conversion at all"), 0);
    host->feedAll();
    EXPECT_TRUE(printed("window: dialog visible").empty());
    out.str("");
    double v = 1;
    EXPECT_EQ(ask("print windows\nprint dialog\nkey return\n", "%lf%lf%lf%lf%lf%lf%lf%lf", &v, &v, &v, &v, &v, &v,
                  &v, &v),
              0);
    EXPECT_TRUE(printed("window: dialog visible").empty());
    std::vector<std::string> items = printed("item: ");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], "2 static \"Too many items in SetValues call\"");
    EXPECT_EQ(v, 1);
}

TEST_F(GetParamsTest, CommaNumberPartsInBothDirections) {
    NumberParts parts = tb::localeNumberParts();
    parts.decimalSeparator = ',';
    parts.groupSeparator = '.';
    tb::useNumberParts(parts);
    double a = 2.5, b = 0;
    ASSERT_EQ(ask("print dialog\nkey tab\ntype 0,125\nkey return\n", "a=%lf b=%lf", &a, &b), 1);
    EXPECT_EQ(printed("item: 3 "), std::vector<std::string>{"edit \"2,5\""});
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 0.125);
}

TEST_F(GetParamsTest, TheCallersPortIsCurrentAgain) {
    GrafPtr mine = nullptr;
    Rect r{100, 100, 200, 200};
    WindowRef w = NewCWindow(nullptr, &r, reinterpret_cast<const unsigned char*>("\x01W"), true, documentProc,
                             reinterpret_cast<WindowRef>(-1), false, 0);
    SetPortWindowPort(w);
    GetPort(&mine);
    double a = 0;
    ask("type x\nkey return\nkey return\n", "a=%lf", &a); // through the alert too
    GrafPtr now = nullptr;
    GetPort(&now);
    EXPECT_EQ(now, mine);
    ask("key escape\n", "a=%lf", &a);
    GetPort(&now);
    EXPECT_EQ(now, mine);
    DisposeWindow(w);
}

} // namespace
