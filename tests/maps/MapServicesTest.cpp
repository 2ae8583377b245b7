// The maps' commands reach dialogs, the cancel poll and redraws only through the services
// the program hands in; here a test hands in its own.
#include "Map.h"
#include "MapServices.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

// Holds what the fake dialog answers with and counts calls to each service. It is a global because
// the services are plain function pointers, and the lambdas installed for them cannot capture
// anything.
struct Recorded {
    std::string title, format;
    int changed = 0, orbitChanged = 0, polls = 0;
    bool cancel = false;
    double mu = 0, omega = 0;
    short n = 0;
};
Recorded rec;

// Answers the dialog with the recorded values, as a user typing them and pressing OK.
std::int32_t answer(const unsigned char* title, const char* format, ...) {
    // The title is length-prefixed: its first byte gives the number of characters that follow.
    rec.title.assign(reinterpret_cast<const char*>(title) + 1, title[0]);
    rec.format = format;
    va_list ap;
    va_start(ap, format);
    *va_arg(ap, double*) = rec.mu;
    // Variadic arguments must be read in the order and types the caller passed them. The omega
    // pointer is read only when the format asks for it, so the short pointer for n is always the
    // last one read.
    if (rec.format.find("om=") != std::string::npos) *va_arg(ap, double*) = rec.omega;
    *va_arg(ap, short*) = rec.n;
    va_end(ap);
    return 1;
}

class MapServicesTest : public testing::Test {
protected:
    // The record is reset, and the four current services are saved before being replaced, so
    // TearDown can put them back for later tests.
    void SetUp() override {
        rec = Recorded{};
        saved_ = {mapServices::userCancel, mapServices::getParams, mapServices::frontParametersChanged,
                  mapServices::frontOrbitChanged};
        mapServices::getParams = answer;
        mapServices::userCancel = [] {
            ++rec.polls;
            return rec.cancel;
        };
        mapServices::frontParametersChanged = [] { ++rec.changed; };
        mapServices::frontOrbitChanged = [] { ++rec.orbitChanged; };
    }
    void TearDown() override {
        mapServices::userCancel = saved_.userCancel;
        mapServices::getParams = saved_.getParams;
        mapServices::frontParametersChanged = saved_.changed;
        mapServices::frontOrbitChanged = saved_.orbitChanged;
    }

private:
    struct {
        bool (*userCancel)();
        std::int32_t (*getParams)(const unsigned char*, const char*, ...);
        void (*changed)();
        void (*orbitChanged)();
    } saved_{};
};

TEST_F(MapServicesTest, TheParameterDialogsSetMuNAndOmega) {
    logistic m;
    rec.mu = 3.3;
    rec.n = 2;
    m.setParameter();
    EXPECT_EQ(rec.title, "Input \xB5 and n");
    EXPECT_EQ(rec.format, "\xB5 =%lf n =%d");
    EXPECT_EQ(m.mu, 3.3);
    EXPECT_EQ(m.n, 2);
    EXPECT_EQ(rec.changed, 1);

    circle c;
    rec.mu = 0.9;
    rec.omega = 0.25;
    rec.n = -4;
    // The circle map's dialog is reached through a Map reference.
    static_cast<Map&>(c).setParameter();
    EXPECT_EQ(rec.title, "Input \xB5, omega and n");
    EXPECT_EQ(c.omega, 0.25);
    // A typed n of -4 comes back as 1.
    EXPECT_EQ(c.n, 1);
    EXPECT_STREQ(c.name, "Circle Map, omega= 0.250000");
    EXPECT_EQ(rec.changed, 2);
}

// With cancel answered true, the recomputation stops. The call returns false and leaves mu, n and
// current as they were, with no parameter-change notice. The polls count shows that the cancel
// service was consulted.
TEST_F(MapServicesTest, AStoppedRecomputationLeavesTheMapAsItWas) {
    logistic m;
    m.setTime(1000);
    const double current = m.current;
    rec.cancel = true;
    m.time = 1000;
    EXPECT_FALSE(m.setParameter(3.9, 100));
    EXPECT_GT(rec.polls, 0);
    EXPECT_EQ(m.mu, logistic().mu);
    EXPECT_EQ(m.n, 1);
    EXPECT_EQ(m.current, current);
    EXPECT_EQ(rec.changed, 0);

    rec.cancel = false;
    // Clearing transients reports exactly one orbit change.
    m.eraseTransients();
    EXPECT_EQ(rec.orbitChanged, 1);
}

} // namespace
