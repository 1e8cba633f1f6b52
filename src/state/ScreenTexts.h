#pragma once
// A screen model's fixed texts: one table per model, one line per text, property name then text key:
//
//   #define FIELD_PLACES_TEXTS(X) X(title, placesTitle) X(emptyBody, fieldEmptyPlacesBody)
//
// and, in the model's public section, `SCREEN_TEXTS(FIELD_PLACES_TEXTS)`. Each line becomes a
// QString property that QML reads as `model.title`, notifying through ScreenModel::textsChanged,
// and the getter title() that C++ reads, both the key's text in the interface language. moc
// expands the table like the compiler does, so the properties are ordinary ones to QML and tools.
//
// A text with arguments, or one that follows what the screen shows (a page number, a reading), is
// not a fixed text: it stays an ordinary property with its own getter. A name must not be one of
// the model's other properties or functions; texts beside a same-named value end in "Label".
// Comments inside a table must be /* */: a // comment would swallow the line's continuation.

#define SCREEN_TEXT(name, key)                             \
    Q_PROPERTY(QString name READ name NOTIFY textsChanged) \
    QString name() const { return text(K::key); }

#define SCREEN_TEXTS(table) table(SCREEN_TEXT)
