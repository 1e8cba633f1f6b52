/*
 * Switches the page shown by name and turns its sections into maps for QML, signalling only when
 * the resolved kind differs from the current one.
 */
#include "screens/pages/FieldLegalPageModel.h"

void FieldLegalPageModel::setPage(const QString& name)
{
    const auto kind = legalPageKindNamed(name);
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit textsChanged();
}

QVariantList FieldLegalPageModel::sections() const
{
    QVariantList out;
    for (const LegalPageText::Section& s : built().sections)
        out << QVariantMap{{"id", s.id}, {"heading", s.heading}, {"body", s.body}};
    return out;
}
