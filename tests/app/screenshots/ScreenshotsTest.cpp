// Every tab, every launch dialog and every onboarding page, rendered by the real app in both
// languages and across the themes. A case fails when the app does not exit cleanly, prints any QML
// warning, or did not show the identifiers, texts and background colour the case expects.
#include "../../support/IsolatedAppEnvironment.h"
#include "design/QSPalette.h"
#include "model/TextTable.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case {
    std::string name;
    QList<std::pair<QString, QString>> switches;
    Lang lang;
    QString theme;
    QStringList present;   ///< objectNames that must show
    QStringList absent;    ///< objectNames that must not show
    QList<K> texts;        ///< texts (in the case's language) that must show
    QStringList literals;  ///< texts that are the same in both languages
    bool scrim = false;    ///< a dialog's scrim darkens the whole window
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

QString langText(Lang lang) { return lang == Lang::en ? "en" : "zh"; }

const QStringList themes{"system", "light", "dark", "red"};
const QStringList tabs{"places", "home", "trail"};

QList<Case> allCases()
{
    QList<Case> cases;
    int cycle = 0;
    for (Lang lang : {Lang::zh, Lang::en}) {
        // Each tab in every theme.
        for (const QString& tab : tabs)
            for (const QString& theme : themes) {
                Case c{QStringLiteral("tab_%1_%2_%3").arg(tab, theme, langText(lang)).toStdString(),
                       {{"QS_RESET", "1"}, {"QS_TAB", tab}},
                       lang, theme, {"field.topbar.settings"}, {"welcome"},
                       {K::navPlaces, K::navCompass, K::navTrailDevice}, {}};
                if (tab == "places") {
                    c.present << "field.places.add";
                    c.texts << K::placesTitle;
                } else if (tab == "home") {
                    c.present << "field.home.save";
                    c.texts << K::homeTitle;
                } else {
                    c.absent << "field.trail.import";  // no trips after a reset
                    c.texts << K::trailTitleDevice;
                }
                cases << c;
            }
        // The launch dialogs, over seeded places and trips.
        const struct {
            const char* value;
            QStringList present;
            QList<K> texts;
        } dialogs[] = {
            {"about", {"about.dialog"}, {K::aboutPreviewTitle, K::close}},
            {"recordingNeedsFix", {"location.help.dialog", "recording.retry"}, {K::fieldRecordingNeedsFixTitle, K::close}},
            {"saveNeedsFix", {"location.help.dialog", "recording.retry"}, {K::fieldSaveNeedsFixTitle, K::close}},
            {"savePlace", {}, {K::addPlaceTitle}},
            {"renamePlace", {}, {K::renamePlaceTitle, K::renameAction}},
            {"deleteTrip", {}, {K::deleteTripTitle, K::deleteTripAction}},
        };
        for (const auto& d : dialogs) {
            const QString theme = themes[cycle++ % themes.size()];
            cases << Case{QStringLiteral("dialog_%1_%2_%3").arg(d.value, theme, langText(lang)).toStdString(),
                          {{"QS_RESET", "1"}, {"QS_SEED", "mixed"}, {"QS_DIALOG", d.value}},
                          lang, theme, d.present, {"welcome"}, d.texts, {}, true};
        }
        // The trail screen: empty, first launch with the starter trips, the seeded scenarios, and
        // the empty state without recording.
        const struct {
            const char* name;
            QList<std::pair<QString, QString>> switches;
            QStringList present, absent;
            QList<K> texts;
        } trails[] = {
            {"empty", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}}, {"field.trail.empty", "field.trail.record"},
             {"field.trip.latest", "field.trail.tripcount"}, {K::fieldEmptyTrailTitle, K::recordTripAction, K::importGpx}},
            {"starter", {{"QS_TAB", "trail"}}, {"field.trip.latest", "field.trail.tripcount"}, {"field.trail.empty"},
             {K::fieldRecentTrip, K::fieldOlderTrips, K::starterTripNotCounted, K::fieldTripCount}},
            {"mixed", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_SEED", "mixed"}},
             {"field.trip.latest", "field.trail.tripcount", "field.trip.row.seed-mixed-sample"}, {"field.trail.empty"},
             {K::fieldRecentTrip, K::fieldOlderTrips, K::fieldTotalDistance, K::fieldStatDuration}},
            {"scroll", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_SEED", "scroll"}},
             {"field.trip.latest", "field.trip.row.seed-scroll-trip-2"}, {"field.trail.empty"},
             {K::fieldOlderTrips, K::fieldStatDistance}},
            {"single", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_SEED", "single"}},
             {"field.trip.latest"}, {"field.trail.empty", "field.trail.older"}, {K::fieldRecentTrip, K::fieldStatAscent}},
            {"norecord", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_NORECORD", "1"}}, {"field.trail.empty"},
             {"field.trail.record"}, {K::importGpx}},
            // The recording controls: a sample walk's two buttons (no identifiers), and no record
            // row under QS_NORECORD.
            {"samplewalk", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_SEED", "active"}}, {"field.trip.latest"},
             {"field.trail.record", "field.trail.pause", "field.trail.finish"}, {K::addNext, K::finishWalk}},
            {"norecord_mixed", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_NORECORD", "1"}, {"QS_SEED", "mixed"}},
             {"field.trip.latest"}, {"field.trail.record", "field.trail.empty"}, {K::fieldRecentTrip}},
        };
        for (const auto& t : trails) {
            const QString theme = themes[cycle++ % themes.size()];
            cases << Case{QStringLiteral("trail_%1_%2_%3").arg(t.name, theme, langText(lang)).toStdString(),
                          t.switches, lang, theme, t.present, t.absent, t.texts, {}};
        }
        // The onboarding pages; the back button shows from the second page on.
        const K titles[] = {K::welcomePlaceTitle, K::welcomeCompassTitle, K::welcomeTrailTitle};
        const K copies[] = {K::welcomePlaceCopy, K::welcomeCompassCopy, K::welcomeTrailCopy};
        const K continues[] = {K::welcomeStepSave, K::welcomeStepTarget, K::welcomeStepGo};
        for (int page = 0; page < 3; ++page) {
            const QString theme = themes[cycle++ % themes.size()];
            Case c{QStringLiteral("welcome_%1_%2_%3").arg(page + 1).arg(theme, langText(lang)).toStdString(),
                   {{"QS_WELCOME", ""}, {"QS_WELCOME_PAGE", QString::number(page + 1)}},
                   lang, theme,
                   {"welcome", "welcome.skip", "welcome.continue", "welcome.page.1", "welcome.page.2", "welcome.page.3"},
                   {}, {titles[page], copies[page], continues[page], K::welcomeSkip}, {"FELLMARK"}};
            (page == 0 ? c.absent : c.present) << "welcome.back";
            cases << c;
        }
    }
    return cases;
}

QString outputDir()
{
    const QString dir = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

const QSPalette& paletteOf(const QString& theme)
{
    // The offscreen platform's own palette is light, so "system" is light here.
    if (theme == "dark")
        return QSPalette::dark();
    if (theme == "red")
        return QSPalette::red();
    return QSPalette::light();
}

class Screenshots : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(Screenshots, RendersWithoutWarningsAndShowsWhatItShould)
{
    const Case& c = GetParam();
    const QString png = outputDir() + "/" + QString::fromStdString(c.name) + ".png";
    const QString json = png + ".json";
    QFile::remove(png);
    QFile::remove(json);

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = isolatedAppEnvironment(home.path());
    env.insert("FELLMARK_SCREENSHOT", png);
    env.insert("FELLMARK_SCREENSHOT_ITEMS", json);
    env.insert("QS_LANG", langText(c.lang));
    env.insert("QS_THEME", c.theme);
    for (const auto& [name, value] : c.switches)
        env.insert(name, value);

    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(FELLMARK_BINARY_DIR "/src/app/fellmark"), {});
    ASSERT_TRUE(app.waitForStarted(10000)) << app.errorString().toStdString();
    ASSERT_TRUE(app.waitForFinished(60000)) << "the app did not quit";
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    ASSERT_EQ(app.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    ASSERT_EQ(app.exitCode(), 0) << errors.toStdString();

    static const QRegularExpression qmlWarning(
        QStringLiteral(R"(\.qml(:\d+)+|qt\.qml|Binding loop|ReferenceError|TypeError|is not a type|failed to load)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : errors.split('\n'))
        EXPECT_FALSE(qmlWarning.match(line).hasMatch()) << "QML warning: " << line.toStdString();

    const QImage image(png);
    ASSERT_FALSE(image.isNull()) << png.toStdString();
    EXPECT_EQ(image.size(), QSize(393, 852));
    // The bar behind the top-left corner is paper in every screen shown here, darkened by the
    // scrim while a dialog shows.
    const QColor corner = image.pixelColor(4, 4);
    const QColor paper = paletteOf(c.theme).paper;
    const int difference = std::abs(corner.red() - paper.red()) + std::abs(corner.green() - paper.green())
                         + std::abs(corner.blue() - paper.blue());
    if (c.scrim) {
        EXPECT_LT(corner.lightness(), paper.lightness()) << corner.name().toStdString() << " over " << paper.name().toStdString();
        EXPECT_GT(difference, 6);
    } else {
        EXPECT_LE(difference, 6) << corner.name().toStdString() << " instead of " << paper.name().toStdString();
    }

    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray items = QJsonDocument::fromJson(file.readAll()).object().value("items").toArray();
    QSet<QString> names, texts;
    for (const QJsonValue& item : items) {
        names << item["objectName"].toString();
        texts << item["text"].toString();
    }
    for (const QString& name : c.present)
        EXPECT_TRUE(names.contains(name)) << "missing " << name.toStdString();
    for (const QString& name : c.absent)
        EXPECT_FALSE(names.contains(name)) << "unexpected " << name.toStdString();
    for (K key : c.texts)
        EXPECT_TRUE(texts.contains(::tr(c.lang, key))) << "missing text " << ::tr(c.lang, key).toStdString();
    for (const QString& literal : c.literals)
        EXPECT_TRUE(texts.contains(literal)) << "missing text " << literal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(App, Screenshots, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });
