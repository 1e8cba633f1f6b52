#pragma once
// The help, privacy and terms pages (HelpView, PrivacyView, TermsView over FieldLegalPage.qml):
// the texts of the page named by `page` ("help", "privacy" or "terms") in the interface language,
// built by makeLegalPage. An unknown name shows nothing. The pages change nothing in the state.
// Thread rule: main thread, like the state.

#include "screens/pages/LegalPages.h"
#include "state/DocumentState.h"
#include "state/ScreenModel.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// property name, text key; the title, subtitle and sections follow the page shown.
#define FIELD_LEGAL_PAGE_TEXTS(X) X(back, back)

class FieldLegalPageModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY textsChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    /// [{id, heading, body}] in table order.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY textsChanged)

public:
    using ScreenModel::ScreenModel;

    SCREEN_TEXTS(FIELD_LEGAL_PAGE_TEXTS)

    QString page() const { return m_kind ? legalPageName(*m_kind) : QString(); }
    void setPage(const QString& name);
    QString title() const { return built().title; }
    QString subtitle() const { return built().subtitle; }
    QVariantList sections() const;

private:
    LegalPageText built() const { return m_kind ? makeLegalPage(language(), *m_kind) : LegalPageText{}; }

    std::optional<LegalPageKind> m_kind;
};
