// The program as a user meets it outside its window: --help and --version answer without a
// display, the first window fits the screen, and `cmake --install` gives a desktop app (the
// program, a valid desktop entry, the brand mark as its icon) that starts from where it went.
#include "IsolatedAppEnvironment.h"

#include "app/FirstWindowSize.h"
#include "design/QSCompassBrandMark.h"
#include "design/QSPalette.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(FELLMARK_PROGRAM);
const QString kIcons = QStringLiteral(FELLMARK_SOURCE_DIR "/resources/icons/app/");

QList<int> iconSizes()
{
    QList<int> sides;
    for (const QString& side : QStringLiteral(FELLMARK_ICON_SIZES).split(u','))
        sides << side.toInt();
    return sides;
}

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

/// Runs `program` with `arguments` in `env`; the test fails when it does not end within 30 s.
Outcome run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(30'000);
    EXPECT_TRUE(ended) << qPrintable(program) << " " << qPrintable(arguments.join(u' '));
    if (!ended)
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

/// The environment of a session without any display.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

/// The icon as the app draws its brand mark: the light palette's mark on a paper disc.
QImage brandMarkIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QSPalette::light().paper);
    painter.drawEllipse(QRectF(0, 0, side, side));
    paintBrandMark(painter, QPointF(0, 0), side, QSPalette::light());
    return image;
}

QImage svgIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer svg(kIcons + "fellmark.svg");
    EXPECT_TRUE(svg.isValid());
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

/// The mean difference of two images of one size over all channels, 0...255.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                   + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * x.width() * x.height());
}

TEST(FirstWindowSize, FitsTheAvailableAreaInThePhonesShape)
{
    const struct {
        QSize available, expected;
    } cases[] = {
        {{1920, 1040}, {393, 852}},  // room enough: the phone's size
        {{393, 892}, {393, 852}},    // exactly room enough, title bar included
        {{1366, 740}, {323, 700}},   // a 1366 x 768 laptop under a 28 px panel: 700 high, same shape
        {{1280, 984}, {393, 852}},
        {{1024, 560}, {320, 520}},  // too low to keep the shape at 320 wide: 320 wide, the height there is
        {{300, 700}, {300, 660}},   // narrower than 320: the whole width
        {{0, 0}, {393, 852}},       // a screen that says nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstWindowSize(c.available), c.expected) << c.available.width() << "x" << c.available.height();
    // The shape is kept wherever the window is 320 wide or more.
    const QSize laptop = firstWindowSize({1366, 740});
    EXPECT_NEAR(double(laptop.width()) / laptop.height(), 393.0 / 852.0, 0.002);
}

TEST(Program, TheWindowOpensFittingALaptopScreen)
{
    // The real program on an X server of a 1366 x 768 laptop (no panels there): its window is the
    // phone's shape, as high as the screen less the title bar's allowance.
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is missing (Debian: xvfb)";
    QTemporaryDir home;
    QProcessEnvironment env = isolatedAppEnvironment(home.path());
    env.remove("QT_QPA_PLATFORM");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    env.insert("FELLMARK_POSITION", "none");
    env.insert("FELLMARK_SCREENSHOT", home.filePath("window.png"));
    env.insert("FELLMARK_SCREENSHOT_ITEMS", home.filePath("window.json"));
    const Outcome shown = run(xvfb, {"-a", "-s", "-screen 0 1366x768x24 -nolisten tcp", kProgram}, env);
    ASSERT_EQ(shown.exitCode, 0) << qPrintable(shown.err);
    QFile items(home.filePath("window.json"));
    ASSERT_TRUE(items.open(QIODevice::ReadOnly));
    const QJsonObject window = QJsonDocument::fromJson(items.readAll()).object();
    EXPECT_EQ(QSize(window["width"].toInt(), window["height"].toInt()), firstWindowSize({1366, 768}));
    EXPECT_EQ(firstWindowSize({1366, 768}), QSize(336, 728));
}

TEST(Program, HelpAndVersionAnswerWithoutADisplay)
{
    // Without a display the program refuses to start its window ...
    const Outcome window = run(kProgram, {}, withoutDisplay());
    EXPECT_EQ(window.exitCode, 2);
    EXPECT_TRUE(window.err.contains("no display found")) << qPrintable(window.err);

    // ... so --help and --version answer before anything of it is made.
    for (const char* help : {"--help", "-h"}) {
        const Outcome r = run(kProgram, {help}, withoutDisplay());
        EXPECT_EQ(r.exitCode, 0) << help;
        EXPECT_TRUE(r.out.startsWith("Usage: fellmark")) << qPrintable(r.out);
        for (const char* name : {"FELLMARK_POSITION=gpsd", "geoclue", "serial:", "replay:FILE", "FELLMARK_NMEA_LOG",
                                 "FELLMARK_BAROMETER=iio:", "FELLMARK_BAROMETER=none", "QS_LANG", "QS_THEME", "QS_SAMPLE",
                                 "QT_QPA_PLATFORM", "gpsd support:"})
            EXPECT_TRUE(r.out.contains(name)) << name;
        EXPECT_EQ(r.err, "");
    }
    for (const char* version : {"--version", "-v"}) {
        const Outcome r = run(kProgram, {version}, withoutDisplay());
        EXPECT_EQ(r.exitCode, 0) << version;
        EXPECT_TRUE(r.out.startsWith("fellmark " FELLMARK_VERSION_TEXT "\n")) << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains("gpsd support: ")) << qPrintable(r.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST(Program, TheIconIsTheBrandMarkInEverySize)
{
    // The committed icon files are what the brand mark's painter draws; FELLMARK_WRITE_ICONS=1
    // writes the PNGs anew from the SVG after a change of the mark.
    const bool write = qEnvironmentVariableIsSet("FELLMARK_WRITE_ICONS");
    for (const int side : iconSizes()) {
        SCOPED_TRACE(side);
        const QImage fromSvg = svgIcon(side);
        const QImage mark = brandMarkIcon(side);
        // The SVG draws the painter's geometry (the two renderers round edges a little apart).
        EXPECT_LT(meanDifference(fromSvg, mark), side <= 24 ? 3.0 : 1.5);
        const QString png = kIcons + QStringLiteral("fellmark-%1.png").arg(side);
        if (write) {
            ASSERT_TRUE(fromSvg.save(png));
        }
        const QImage committed(png);
        ASSERT_FALSE(committed.isNull()) << qPrintable(png);
        EXPECT_EQ(committed.size(), QSize(side, side));
        EXPECT_LT(meanDifference(committed, fromSvg), 0.5);
    }
}

TEST(Program, InstallGivesADesktopAppThatStartsFromItsPrefix)
{
    QTemporaryDir prefix;
    const Outcome install = run(QStringLiteral(FELLMARK_CMAKE),
                                {"--install", FELLMARK_BINARY_DIR, "--prefix", prefix.path()},
                                QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(install.exitCode, 0) << qPrintable(install.out + install.err);

    const QDir root(prefix.path());
    const QString program = root.filePath("bin/fellmark");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    // Stripped: no debug sections (their names would be in the section name table).
    QFile installed(program);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_FALSE(installed.readAll().contains(".debug_info"));
    std::printf("installed program: %lld bytes (the build's: %lld)\n", static_cast<long long>(installed.size()),
                static_cast<long long>(QFileInfo(kProgram).size()));
    const QString entry = root.filePath("share/applications/fellmark.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(QFileInfo::exists(root.filePath("share/icons/hicolor/scalable/apps/fellmark.svg")));
    for (const int side : iconSizes()) {
        const QImage icon(root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/fellmark.png").arg(side)));
        EXPECT_EQ(icon.size(), QSize(side, side)) << side;
    }

    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* line : {"Name=Fellmark\n", "Exec=fellmark\n", "Icon=fellmark\n", "Categories=Utility;Geography;\n",
                             "X-GNOME-SingleWindow=true\n",
                             "Comment=", "Comment[zh_CN]="})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;

    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (validate.isEmpty()) {
        // CI installs it (tools/debian-packages.txt); elsewhere the entry goes unvalidated.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            ADD_FAILURE() << "desktop-file-validate is missing (Debian: desktop-file-utils; required under CI)";
        else
            std::printf("desktop-file-validate is missing (Debian: desktop-file-utils): the entry is not validated\n");
    } else {
        const Outcome valid = run(validate, {entry}, QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(valid.exitCode, 0) << qPrintable(valid.out + valid.err);
        EXPECT_FALSE(valid.out.contains("error")) << qPrintable(valid.out);
    }

    // The installed program carries all it needs: it draws its first frame with no build tree
    // beside it, storing nothing under the user's real folders.
    QTemporaryDir home;
    QProcessEnvironment env = isolatedAppEnvironment(home.path());
    env.insert("FELLMARK_FIRST_FRAME", "1");
    env.insert("FELLMARK_POSITION", "none");
    const Outcome started = run(program, {}, env);
    EXPECT_EQ(started.exitCode, 0) << qPrintable(started.err);
    EXPECT_TRUE(started.out.startsWith("first-frame ")) << qPrintable(started.out);
    // Then, its trips (none) read, the whole launch with its peak.
    EXPECT_TRUE(started.out.contains("\nlaunched ")) << qPrintable(started.out);
}

}  // namespace
