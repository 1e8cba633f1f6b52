/*
 * Checks how a named switch is looked up in a fixed environment and argument list, and how long
 * such a substitute source stays in force. A SwitchOverride object installs the source while it
 * lives, and environmentValue and noRecordSwitch answer from it. Overrides nest, so they must end
 * in reverse order, which block scopes ensure here.
 */
#include "state/TestSwitches.h"

#include <gtest/gtest.h>

namespace {
std::optional<QString> lookup(QList<std::pair<QString, QString>> env, QStringList args, const QString& name)
{
    // Needs a name: a temporary would end with this statement, before the lookup below runs.
    SwitchOverride source(SwitchSource::fixed(std::move(env), std::move(args)));
    return environmentValue(name);
}
}  // namespace

TEST(TestSwitches, EnvironmentFirstThenFirstMatchingArgument)
{
    const QString app = QStringLiteral("/usr/bin/fellmark");
    struct Case {
        const char* what;
        QList<std::pair<QString, QString>> env;
        QStringList args;
        std::optional<QString> expected;
    };
    // An argument matches only if the text before its first equals sign is the whole name:
    // QS_TAB=a=b gives a=b, while QS_TABS=home gives nothing.
    const Case cases[] = {
        {"argument", {}, {app, "QS_TAB=home"}, QStringLiteral("home")},
        {"bare name", {}, {app, "QS_TAB"}, std::nullopt},
        {"leading dash", {}, {app, "-QS_TAB=home"}, std::nullopt},
        {"environment wins", {{"QS_TAB", "trail"}}, {app, "QS_TAB=home"}, QStringLiteral("trail")},
        {"empty environment value is present", {{"QS_TAB", ""}}, {app}, QStringLiteral("")},
        {"empty argument value is present", {}, {app, "QS_TAB="}, QStringLiteral("")},
        {"first argument wins", {}, {app, "QS_TAB=places", "QS_TAB=trail"}, QStringLiteral("places")},
        {"program path counts", {}, {"QS_TAB=home"}, QStringLiteral("home")},
        {"longer name does not match", {}, {app, "QS_TABS=home"}, std::nullopt},
        {"value keeps later equals signs", {}, {app, "QS_TAB=a=b"}, QStringLiteral("a=b")},
        {"absent", {{"QS_OTHER", "1"}}, {app}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = lookup(c.env, c.args, QStringLiteral("QS_TAB"));
        // Presence is compared apart from the value, since an empty value and an absent one are
        // different results.
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got && c.expected) {
            EXPECT_EQ(*got, *c.expected) << c.what;
        }
    }
}

TEST(TestSwitches, OverrideIsUndoneAtScopeEnd)
{
    {
        SwitchOverride source(SwitchSource::fixed({{"QS_FELLMARK_PROBE", "x"}}, {}));
        EXPECT_TRUE(environmentValue(QStringLiteral("QS_FELLMARK_PROBE")));
    }
    EXPECT_FALSE(environmentValue(QStringLiteral("QS_FELLMARK_PROBE")));
}

TEST(TestSwitches, NoRecordSwitchFollowsEveryChangeOfSource)
{
    // The surrounding run may itself set the switch, so its answer is saved rather than assumed
    // false.
    const bool outside = noRecordSwitch();
    {
        SwitchOverride on(SwitchSource::fixed({}, {"fellmark", "QS_NORECORD="}));
        EXPECT_TRUE(noRecordSwitch());
        EXPECT_TRUE(noRecordSwitch());  // kept, and still right
        {
            SwitchOverride off(SwitchSource::fixed({{"QS_OTHER", "1"}}, {"fellmark"}));
            EXPECT_FALSE(noRecordSwitch());
        }
        // Ending the inner override must bring back the outer source, and an answer remembered
        // from the inner one would fail here.
        EXPECT_TRUE(noRecordSwitch());
    }
    EXPECT_EQ(noRecordSwitch(), outside);
}
