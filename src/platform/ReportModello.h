#pragma once
// A template's header: its title, page, margins, footer and queries (resources/README.md).

#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QString>

#include <vector>

namespace report::interno {

// One query of the template header.
struct Query {
    QString nome;
    QString sql;
    QString genitore; // query whose rows this one is run for; empty at top level
    bool singola = false; // "riga": the first row as an object instead of a list
};

struct Intestazione {
    QString titolo;
    QPageSize::PageSizeId pagina = QPageSize::A4;
    QPageLayout::Orientation orientamento = QPageLayout::Portrait;
    double margini = 12.0; // millimetres
    QString piede;
    std::vector<Query> query;
};

// "{query.campo}", "{parametro.nome}" or "{selezione}" in a query's text.
const QRegularExpression &segnaposto();
// "campo" or "tabella.campo", and nothing else: it is written into the SQL.
bool identificatoreValido(const QString &campo);
[[noreturn]] void erroreTemplate(const QString &testo);

// Takes the header off the front of the template's text.
Intestazione leggiIntestazione(QString &testo);

} // namespace report::interno
