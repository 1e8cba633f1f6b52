#include "model/JsonScan.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using JsonScan::Path;

namespace {

const Path wide[] = {Path::sse2, Path::avx2};

const char* name(Path path)
{
    return path == Path::avx2 ? "avx2" : path == Path::sse2 ? "sse2"
                                                            : "bytes";
}

// Where each wide path this machine has says the value at `at` ends, against the bytes one by one.
void expectEveryPathAgrees(const QByteArray& json, qsizetype at, const std::string& what)
{
    const qsizetype expected = JsonScan::pastNested(json.constData(), json.size(), at, Path::bytes);
    for (const Path path : wide) {
        if (JsonScan::available(path)) {
            EXPECT_EQ(JsonScan::pastNested(json.constData(), json.size(), at, path), expected)
                << name(path) << ": " << what;
        }
    }
}

}  // namespace

TEST(JsonScan, TheBytesPathFollowsStringsEscapesAndNesting)
{
    const struct {
        const char* json;
        qsizetype end;
    } cases[] = {
        {"{}", 2},
        {"[1,[2,{\"a\":[]}],3] tail", 18},
        {R"({"a":"}]"})", 10},
        {R"({"a":"\"}"})", 11},
        {R"({"a":"\\"}x)", 10},
        {R"([{"k":"\\\"]"}])", 15},
        {"[[[", -1},
        {R"({"a":"})", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonScan::pastNested(c.json, qsizetype(std::strlen(c.json)), 0, Path::bytes), c.end) << c.json;
}

TEST(JsonScan, EveryPathEndsWhereTheBytesDoWhereverStructureFallsInABlock)
{
    // A trip-like value whose points fill many blocks, with a text that looks like structure moved
    // across every position of a block, and the value cut short at every length of its tail.
    QByteArray points;
    for (int k = 0; k < 40; ++k)
        points += R"({"lat":46.45721234011938,"lon":9.840335726035036,"time":"2026-09-14T10:24:10Z"},)";
    points.chop(1);
    for (const QByteArray& text : {QByteArray(R"([{\"}]\\)"), QByteArray(R"(\\\\\")"), QByteArray("]]}}\\u005d"),
                                   QByteArray("]}]}{[{["), QByteArray("\"")}) {
        for (int pad = 0; pad < 70; ++pad) {
            const QByteArray value = R"({"name":")" + QByteArray(pad, 'x') + text + R"(","points":[[)" + points + "]]}";
            const QByteArray json = "[" + value + "],{}";
            expectEveryPathAgrees(json, 0, "pad " + std::to_string(pad));
            expectEveryPathAgrees(json, 1, "pad " + std::to_string(pad) + ", inner");
            for (qsizetype cut = json.size() - 70; cut < json.size(); ++cut)
                expectEveryPathAgrees(json.left(cut), 1, "cut " + std::to_string(cut));
        }
    }
}

TEST(JsonScan, EveryPathAgreesOnRandomBrackets)
{
    // Bytes drawn mostly from the structural ones, so that blocks close values, hold escapes and
    // end inside strings in every way.
    QRandomGenerator random(17);
    const char alphabet[] = "{}[]\"\\,:0a";
    for (int round = 0; round < 3000; ++round) {
        QByteArray json(1 + int(random.bounded(300)), '0');
        for (char& c : json)
            c = alphabet[random.bounded(int(sizeof alphabet) - 1)];
        json[0] = random.bounded(2) ? '[' : '{';
        expectEveryPathAgrees(json, 0, "round " + std::to_string(round));
    }
}
