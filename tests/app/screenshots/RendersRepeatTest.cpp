// The screenshot harness as the contact sheet uses it (tools/screenshot/screenshot.sh --gl, in an X
// server of its own with the OpenGL renderer): two renders of one state are equal pixel for pixel
// and item for item, in the states that used to differ from run to run (text edges, a caret, a toast
// the app takes away by itself, the file picker's home folder and times); and
// tools/compare-renders.sh names each render that differs.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString tools = QStringLiteral(FELLMARK_SOURCE_DIR "/tools");

struct State {
    QString name;
    QStringList switches;
};

// A focused text field over a list, an app-shown toast over a pushed page, the import picker, and a
// toast asked to stay.
const QList<State> states{
    {"savePlace", {"QS_RESET=1", "QS_THEME=light", "QS_LANG=en", "QS_SEED=mixed", "QS_DIALOG=savePlace"}},
    {"sampleTrip", {"QS_RESET=1", "QS_THEME=dark", "QS_LANG=zh", "QS_TAB=trail", "QS_PUSH=sampleTrip"}},
    {"importPicker", {"QS_RESET=1", "QS_THEME=red", "QS_LANG=en", "QS_TAB=trail", "QS_SEED=mixed", "QS_DIALOG=importPicker"}},
    {"toast", {"QS_RESET=1", "QS_THEME=light", "QS_LANG=zh", "QS_TAB=home", "QS_SEED=mixed", "QS_TOAST=placeSaved"}},
};

QProcess* startRender(const QString& png, const QStringList& switches, int display)
{
    auto* render = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FELLMARK_BINARY", FELLMARK_BINARY_DIR "/src/app/fellmark");
    env.insert("FELLMARK_XVFB_FROM", QString::number(display));
    render->setProcessEnvironment(env);
    render->setProcessChannelMode(QProcess::MergedChannels);
    render->start("bash", QStringList{tools + "/screenshot/screenshot.sh", "--gl", png} + switches);
    return render;
}

struct Outcome {
    int code = -1;
    QString output;
};

Outcome compareRenders(const QString& a, const QString& b)
{
    QProcess compare;
    compare.setProcessChannelMode(QProcess::MergedChannels);
    compare.start("bash", {tools + "/compare-renders.sh", a, b});
    if (!compare.waitForFinished(120000))
        return {};
    return {compare.exitCode(), QString::fromUtf8(compare.readAll())};
}

QStringList itemNames(const QString& json)
{
    QFile file(json);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QJsonValue& item : QJsonDocument::fromJson(file.readAll()).object().value("items").toArray())
        names << item["objectName"].toString();
    return names;
}

bool copyFile(const QString& from, const QString& to) { return QFile::remove(to), QFile::copy(from, to); }

class RendersRepeat : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable("xvfb-run").isEmpty() || QStandardPaths::findExecutable("compare").isEmpty())
            return;
        dirs = new QTemporaryDir;
        ready = dirs->isValid() && QDir().mkpath(dir("a")) && QDir().mkpath(dir("b"));
        // Both renders of a state at once, as the contact sheet's workers run.
        const int displays = 300 + QRandomGenerator::global()->bounded(400);
        for (const State& state : states) {
            QProcess* first = startRender(dir("a") + "/" + state.name + ".png", state.switches, displays);
            QProcess* second = startRender(dir("b") + "/" + state.name + ".png", state.switches, displays + 5);
            for (QProcess* render : {first, second}) {
                const bool finished = render->waitForFinished(90000);
                const QString output = QString::fromUtf8(render->readAll());
                // A render taken when the settling time ran out need not repeat: the hook gave up.
                if (!finished || render->exitCode() != 0 || output.contains("not still")) {
                    ready = false;
                    failures += state.name + ": " + output + "\n";
                }
                delete render;
            }
        }
    }
    static void TearDownTestSuite() { delete dirs; }
    void SetUp() override
    {
        if (!dirs)
            GTEST_SKIP() << "needs xvfb-run (Debian's xvfb) and ImageMagick's compare";
        ASSERT_TRUE(ready) << failures.toStdString();
    }
    static QString dir(const QString& name) { return dirs->path() + "/" + name + "/shots"; }

    static inline QTemporaryDir* dirs = nullptr;
    static inline bool ready = false;
    static inline QString failures;
};

}  // namespace

TEST_F(RendersRepeat, TwoRendersOfOneStateAreEqual)
{
    const Outcome run = compareRenders(dirs->path() + "/a", dirs->path() + "/b");
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("0 of 4 renders differ")) << run.output.toStdString();

    // The app's own toast has gone before the render; the one asked for stays.
    EXPECT_FALSE(itemNames(dir("a") + "/sampleTrip.png.json").contains("toast"));
    EXPECT_TRUE(itemNames(dir("a") + "/toast.png.json").contains("toast"));
}

TEST_F(RendersRepeat, CompareRendersNamesEachRenderThatDiffers)
{
    const QString c = dirs->path() + "/c/shots";
    ASSERT_TRUE(QDir().mkpath(c));
    for (const State& state : states)
        for (const char* suffix : {".png", ".png.json"})
            ASSERT_TRUE(copyFile(dir("a") + "/" + state.name + QLatin1String(suffix), c + "/" + state.name + QLatin1String(suffix)));

    // One pixel off, items that moved, a render of another size, and a render missing.
    QImage image(c + "/savePlace.png");
    image.setPixelColor(10, 10, image.pixelColor(10, 10).rgb() ^ 0x010000);
    ASSERT_TRUE(image.save(c + "/savePlace.png"));
    QFile items(c + "/sampleTrip.png.json");
    ASSERT_TRUE(items.open(QIODevice::Append));
    items.write("\n");
    items.close();
    ASSERT_TRUE(QImage(c + "/importPicker.png").copy(0, 0, 100, 100).save(c + "/importPicker.png"));
    ASSERT_TRUE(QFile::remove(c + "/toast.png"));

    const Outcome run = compareRenders(dirs->path() + "/a", dirs->path() + "/c");
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    const QStringList lines = run.output.split('\n', Qt::SkipEmptyParts);
    const auto line = [&](const QString& name) {
        for (const QString& l : lines)
            if (l.startsWith(name + ": "))
                return l;
        return QString();
    };
    EXPECT_TRUE(line("savePlace").contains("png 1 px")) << run.output.toStdString();
    EXPECT_TRUE(line("sampleTrip").contains("items json")) << run.output.toStdString();
    EXPECT_FALSE(line("sampleTrip").contains("png")) << run.output.toStdString();
    EXPECT_TRUE(line("importPicker").contains("not comparable")) << run.output.toStdString();
    EXPECT_TRUE(line("toast").contains("only in")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("4 of 4 renders differ")) << run.output.toStdString();

    // A folder without renders is an error, not "nothing differs".
    EXPECT_EQ(compareRenders(dirs->path() + "/a", dirs->path() + "/none").code, 2);
}
