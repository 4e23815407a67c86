/*
 * Checks how static Java methods are registered, looked up and called from the game's side. A
 * handler is registered under class, name and signature, a lookup fills a JavaMethodInfo, and the
 * call goes through that info. Results show both in the returned answers and in the lines the
 * recorder collects, whose exact text and order are compared. The later tests cover turning answer
 * text into int, bool and string, and lookups racing with registrations from a second thread.
 */
#include "engine/java.h"

#include "capture_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using engine::Java;
using engine::JavaMethodInfo;

namespace {

const std::string kCls = "com/sdk/plexad/Bridge";

struct JavaFixture : ::testing::Test {
    void SetUp() override {
        j.registerStatic(kCls, "isIconLoaded", "()Ljava/lang/String;",
                         [](auto&) { return std::string("YES"); });
        j.registerStatic(kCls, "showIconAd", "(IIII)V", [](auto&) { return std::nullopt; });
        j.registerStatic(kCls, "nothing", "()Ljava/lang/String;", [](auto&) { return std::nullopt; });
    }
    Java j;
    testing_support::CaptureRecorder rec;
};

// Each miss differs from the registered key in one part, first the signature, then the class. The
// expected list also shows that the hit before them leaves no line.
TEST_F(JavaFixture, LookupNeedsClassNameAndSignatureAndReportsMisses) {
    JavaMethodInfo info;
    EXPECT_TRUE(j.getStaticMethodInfo(info, kCls, "isIconLoaded", "()Ljava/lang/String;"));
    EXPECT_FALSE(j.getStaticMethodInfo(info, kCls, "isIconLoaded", "()V"));
    EXPECT_FALSE(j.getStaticMethodInfo(info, "other/Class", "isIconLoaded", "()Ljava/lang/String;"));
    EXPECT_EQ(rec.take(),
              (std::vector<std::string>{"java_missing " + kCls + ".isIconLoaded()V",
                                        "java_missing other/Class.isIconLoaded()Ljava/lang/String;"}));
}

TEST_F(JavaFixture, MarkedMissingHidesTheMethodForEveryClassUntilPresentAgain) {
    // Without this second registration the lookup in other/Class would fail anyway and prove
    // nothing about the flag, which goes by method name alone.
    j.registerStatic("other/Class", "showIconAd", "(IIII)V", [](auto&) { return std::nullopt; });
    JavaMethodInfo info;
    j.setMissing("showIconAd", true);
    EXPECT_FALSE(j.getStaticMethodInfo(info, kCls, "showIconAd", "(IIII)V"));
    EXPECT_FALSE(j.getStaticMethodInfo(info, "other/Class", "showIconAd", "(IIII)V"));
    EXPECT_TRUE(j.getStaticMethodInfo(info, kCls, "isIconLoaded", "()Ljava/lang/String;"));
    j.setMissing("showIconAd", false);
    EXPECT_TRUE(j.getStaticMethodInfo(info, kCls, "showIconAd", "(IIII)V"));
}

TEST_F(JavaFixture, CallsAreReportedWithArgumentsAndQueryResults) {
    JavaMethodInfo icon, query, null;
    ASSERT_TRUE(j.getStaticMethodInfo(icon, kCls, "showIconAd", "(IIII)V"));
    ASSERT_TRUE(j.getStaticMethodInfo(query, kCls, "isIconLoaded", "()Ljava/lang/String;"));
    ASSERT_TRUE(j.getStaticMethodInfo(null, kCls, "nothing", "()Ljava/lang/String;"));
    rec.take();
    // A float and a string go in where the signature names ints, so the traced text follows the
    // values passed: 126.5 as it is, s in quotes.
    j.callStaticVoidMethod(icon, 898, 61, 126.5f, std::string("s"));
    EXPECT_EQ(j.callStaticStringMethod(query), "YES");
    EXPECT_EQ(j.callStaticStringMethod(null), std::nullopt);
    j.callStaticVoidMethod(JavaMethodInfo{}); // a failed lookup's info calls nothing
    // A null answer ends its line after the brackets, as a void call does; the arrow comes only
    // with an actual text.
    EXPECT_EQ(rec.take(),
              (std::vector<std::string>{"java " + kCls + ".showIconAd(IIII)V (898,61,126.5,\"s\")",
                                        "java " + kCls + ".isIconLoaded()Ljava/lang/String; () -> YES",
                                        "java " + kCls + ".nothing()Ljava/lang/String; ()"}));
}

TEST_F(JavaFixture, IntAndBooleanQueriesReadTheAnswerText) {
    // The two readings are independent: "true" is 0 as an int yet true as a bool, and 90 is not
    // true. Text with a stray tail such as 9x gives 0, not 9.
    struct Case {
        std::optional<std::string> text;
        int asInt;
        bool asBool;
    } cases[] = {{"90", 90, false}, {"-3", -3, false}, {"1", 1, true},          {"true", 0, true},
                 {"9x", 0, false},  {"", 0, false},    {std::nullopt, 0, false}};
    for (const auto& c : cases) {
        j.registerStatic(kCls, "q", "()I", [&](auto&) { return c.text; });
        JavaMethodInfo info;
        ASSERT_TRUE(j.getStaticMethodInfo(info, kCls, "q", "()I"));
        EXPECT_EQ(j.callStaticIntMethod(info), c.asInt) << c.text.value_or("null");
        EXPECT_EQ(j.callStaticBooleanMethod(info), c.asBool) << c.text.value_or("null");
    }
}

// labels: hostile
TEST(JavaStrings, NullAndInvalidUtf8ReadAsEmpty) {
    // One bad sequence empties the whole string: ab followed by a stray byte gives nothing, not
    // ab.
    struct Case {
        std::optional<std::string> in;
        std::string out;
    } cases[] = {
        {std::nullopt, ""},
        {"YES", "YES"},
        {"", ""},
        {"caf\xc3\xa9 \xf0\x9f\x8e\x88", "caf\xc3\xa9 \xf0\x9f\x8e\x88"}, // two- and four-byte forms
        {"\xc3", ""},                                                     // cut short
        {"\xc0\xaf", ""},                                                 // overlong
        {"\xed\xa0\x80", ""},                                             // surrogate
        {"\xf4\x90\x80\x80", ""},                                         // above U+10FFFF
        {"ab\xff", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::stringFromJava(c.in), c.out) << c.in.value_or("null");
}

// The host answers and toggles methods from its own thread while the game looks them up and calls. Every
// call answers what one registration said, never older than the answer before it, and once the host is
// done the game finds the last one.
// labels: thread
TEST(JavaThread, RegistryChangesWhileTheGameCalls) {
    Java j;
    j.registerStatic("C", "m", "()Ljava/lang/String;", [](auto&) { return std::string("0"); });
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < 2000; ++i) {
            // i is captured by value because the handler is called from the other thread after
            // this iteration has moved on.
            j.registerStatic("C", "m", "()Ljava/lang/String;", [i](auto&) { return std::to_string(i); });
            // Hidden at 0, 3, 6 and so on up to 1998; 1999 leaves remainder 1, so the method ends
            // up present, as the lookup after the join needs.
            j.setMissing("m", i % 3 == 0);
        }
        done = true;
    });
    int last = 0;
    // Kept as a flag and checked after the join: leaving the test with the thread still joinable
    // would end the program.
    bool ordered = true;
    while (!done) {
        JavaMethodInfo info;
        if (!j.getStaticMethodInfo(info, "C", "m", "()Ljava/lang/String;")) continue;
        int answer = j.callStaticIntMethod(info);
        // Equal is allowed, since the game may call more than once between two registrations.
        ordered &= answer >= last;
        last = answer;
    }
    host.join();
    EXPECT_TRUE(ordered);
    JavaMethodInfo info;
    ASSERT_TRUE(j.getStaticMethodInfo(info, "C", "m", "()Ljava/lang/String;"));
    EXPECT_EQ(j.callStaticStringMethod(info), "1999");
    j.setMissing("m", true);
    EXPECT_FALSE(j.getStaticMethodInfo(info, "C", "m", "()Ljava/lang/String;"));
}

} // namespace
