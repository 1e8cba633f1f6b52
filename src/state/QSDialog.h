#pragma once
// The one modal dialog on screen. The record cases hold a full copy of the place or trip as it was
// when the dialog opened. A dialog has no equality: its id is its identity.
// Thread rule: a plain value.

#include "model/QSPlace.h"
#include "model/QSTrip.h"

#include <QString>
#include <variant>

struct QSDialog {
    enum class Kind {
        renamePlace,
        deletePlace,
        renameTrip,
        deleteTrip,
        aboutPreview,
        recordingNeedsFix,
        saveNeedsFix
    };

    Kind kind = Kind::aboutPreview;
    std::variant<std::monostate, QSPlace, QSTrip> subject;

    static QSDialog renamePlace(QSPlace p) { return {Kind::renamePlace, std::move(p)}; }
    static QSDialog deletePlace(QSPlace p) { return {Kind::deletePlace, std::move(p)}; }
    static QSDialog renameTrip(QSTrip t) { return {Kind::renameTrip, std::move(t)}; }
    static QSDialog deleteTrip(QSTrip t) { return {Kind::deleteTrip, std::move(t)}; }
    static QSDialog aboutPreview() { return {Kind::aboutPreview, {}}; }
    static QSDialog recordingNeedsFix() { return {Kind::recordingNeedsFix, {}}; }
    static QSDialog saveNeedsFix() { return {Kind::saveNeedsFix, {}}; }

    const QSPlace* place() const { return std::get_if<QSPlace>(&subject); }
    const QSTrip* trip() const { return std::get_if<QSTrip>(&subject); }

    /// "renamePlace-<place id>", ..., "aboutPreview", "recordingNeedsFix", "saveNeedsFix".
    QString id() const
    {
        switch (kind) {
        case Kind::renamePlace: return QStringLiteral("renamePlace-") + place()->id;
        case Kind::deletePlace: return QStringLiteral("deletePlace-") + place()->id;
        case Kind::renameTrip: return QStringLiteral("renameTrip-") + trip()->id;
        case Kind::deleteTrip: return QStringLiteral("deleteTrip-") + trip()->id;
        case Kind::aboutPreview: return QStringLiteral("aboutPreview");
        case Kind::recordingNeedsFix: return QStringLiteral("recordingNeedsFix");
        case Kind::saveNeedsFix: return QStringLiteral("saveNeedsFix");
        }
        return {};
    }
};
