/*
 * Fills one sheet of an .xlsx template with rows of cells and saves the result as a new workbook.
 * apri unpacks every part into m_parti and reads the sheet and styles just to learn which cells
 * are taken and how they look. aggiungiRiga and scrivi then collect cells in m_scritte without
 * touching the XML. salvaCome works on a copy of the parts: it streams the template's XML from a
 * reader to a writer and merges the cells on the way. The sheet must be written before the styles,
 * because writing date cells is what decides which styles to add.
 */
#include "platform/FoglioDiCalcolo.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// The ends of the relation types. They are compared with endsWith because the strict and
// transitional forms of the format use different addresses before them.
const QString TipoFoglio = QStringLiteral("/worksheet");
const QString TipoStili = QStringLiteral("/styles");
const QString TipoTesti = QStringLiteral("/sharedStrings");
const QString TipoCatena = QStringLiteral("/calcChain");

// Element names are compared without their prefix: the reader runs without
// namespace processing, so a copied element keeps its declarations as written.
QStringView locale(QStringView nome)
{
    // "x:row" gives "row". The result is a view into the name it was given, so it must be used
    // before the reader moves to another token.
    const auto due = nome.indexOf(u':');
    return due < 0 ? nome : nome.mid(due + 1);
}

// "B12" -> column 2, row 12; 0 for a part that is missing.
void leggiRiferimento(QStringView rif, int &colonna, int &riga)
{
    // Callers take 0 as "no reference" and count on from the previous cell. For "AB3" the column
    // goes 1, then 1 * 26 + 2 = 28, and the row is 3.
    colonna = 0;
    riga = 0;
    qsizetype i = 0;
    for (; i < rif.size() && rif[i].isLetter(); ++i)
        colonna = colonna * 26 + (rif[i].toUpper().unicode() - 'A' + 1);
    for (; i < rif.size() && rif[i].isDigit(); ++i)
        riga = riga * 10 + (rif[i].unicode() - '0');
}

// Cells keep only what XML 1.0 can carry; Excel's own line break is LF.
QString testoCella(QString testo)
{
    // The pairs go first: replacing single CRs before them would turn one line break into two.
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    testo.replace(u'\r', u'\n');
    testo.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\n' && c != u'\t'; });
    return testo;
}

bool formatoData(int id, const QString &codice)
{
    // Without a code in the styles part the id is a built-in format, and the ranges below decide.
    if (codice.isEmpty())
        return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
               || (id >= 50 && id <= 58);
    // Quoted texts, escaped characters and [colour]/[locale] sections are not
    // part of the pattern.
    QString resto;
    // For [Red]"day "0.00 the rest is 0.00, so the d of the colour and of the quoted text do not
    // make it a date.
    bool virgolette = false, quadre = false;
    for (qsizetype i = 0; i < codice.size(); ++i) {
        const QChar c = codice[i];
        if (virgolette) { virgolette = c != u'"'; continue; }
        if (quadre) { quadre = c != u']'; continue; }
        // A backslash, an underscore and an asterisk each apply to the character after them, so
        // both are skipped.
        if (c == u'"') virgolette = true;
        else if (c == u'[') quadre = true;
        else if (c == u'\\' || c == u'_' || c == u'*') ++i;
        else resto += c.toLower();
    }
    // The letter m is not enough, since it also stands for minutes: hh:mm is no date here, dd/mm
    // is.
    return resto.contains(u'd') || resto.contains(u'y');
}

QString percorsoParte(const QString &cartella, const QString &bersaglio)
{
    // A target with a leading slash starts at the package's root, while names in the archive have
    // no leading slash. Others are relative to the folder of the part that owns the relation:
    // "../a/b.xml" from "xl" becomes "a/b.xml".
    if (bersaglio.startsWith(u'/'))
        return QDir::cleanPath(bersaglio.mid(1));
    return QDir::cleanPath(cartella.isEmpty() ? bersaglio : cartella + u'/' + bersaglio);
}

QString cartellaDi(const QString &parte)
{
    const auto barra = parte.lastIndexOf(u'/');
    return barra < 0 ? QString() : parte.left(barra);
}

QString relazioniDi(const QString &parte)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    const QString cartella = cartellaDi(parte);
    const QString nome = parte.mid(cartella.isEmpty() ? 0 : cartella.size() + 1);
    return (cartella.isEmpty() ? QString() : cartella + u'/') + QStringLiteral("_rels/") + nome
           + QStringLiteral(".rels");
}

QString prefissoDi(QStringView nome)
{
    // The colon stays in the result, so it can be put straight before a local name; without a
    // prefix it is empty and the same concatenation works.
    const auto due = nome.indexOf(u':');
    return due < 0 ? QString() : nome.left(due + 1).toString();
}

QString numero(double v)
{
    // The shortest text that reads back as the same double, with a decimal point whatever the
    // user's locale is.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString FoglioDiCalcolo::lettereColonna(int colonna)
{
    QString lettere;
    while (colonna > 0) {
        // Columns have no digit zero, hence the 1 taken off before dividing. 28 gives B and leaves
        // 27 / 26 = 1, which gives A: "AB". 26 gives Z and leaves 0. Zero or less gives an empty
        // text.
        const int resto = (colonna - 1) % 26;
        lettere.prepend(QChar(u'A' + resto));
        colonna = (colonna - 1) / 26;
    }
    return lettere;
}

// Starts by resetting the object, so cells, styles and errors of an earlier template do not carry
// over. On failure it returns false with the reason in m_errore; m_modelloMancante is set only
// when there is no such file, which erroreModello words differently.
bool FoglioDiCalcolo::apri(const QString &modello, const QString &nomeFoglio)
{
    *this = FoglioDiCalcolo();
    m_nomeFoglio = nomeFoglio;
    const QString nonValido = QStringLiteral("il modello %1 non è una cartella di lavoro").arg(modello);
    if (!QFileInfo(modello).isFile()) {
        m_errore = QStringLiteral("il modello %1 non esiste").arg(modello);
        m_modelloMancante = true;
        return false;
    }
    QuaZip zip(modello);
    if (!zip.open(QuaZip::mdUnzip)) {
        m_errore = nonValido;
        return false;
    }
    // The parts keep the archive's order, and salvaCome writes them in that order. The indices
    // kept below are positions in this list.
    for (bool altro = zip.goToFirstFile(); altro; altro = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly)) {
            m_errore = nonValido;
            return false;
        }
        m_parti.append({zip.getCurrentFileName(), file.readAll()});
        file.close();
        // The error is read after close because the checksum of an entry is verified when it is
        // closed.
        if (file.getZipError() != UNZ_OK) {
            m_errore = nonValido;
            return false;
        }
    }
    zip.close();

    // Part names are equal without regard to case, so a relation written in another case than the
    // archive entry still finds its part. -1 when there is none.
    auto indiceParte = [&](const QString &nome) {
        for (int i = 0; i < m_parti.size(); ++i)
            if (m_parti[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };

    // The workbook part is named by the package's relations.
    QString libro;
    {
        const int rels = indiceParte(QStringLiteral("_rels/.rels"));
        if (rels < 0) {
            m_errore = nonValido;
            return false;
        }
        QHash<QString, QPair<QString, QString>> perId;
        leggiRelazioni(QString(), m_parti[rels].dati, perId);
        for (const auto &[tipo, bersaglio] : std::as_const(perId))
            if (tipo.endsWith(QLatin1String("/officeDocument")))
                libro = bersaglio;
    }
    const int indiceLibro = libro.isEmpty() ? -1 : indiceParte(libro);
    const int indiceRelLibro = libro.isEmpty() ? -1 : indiceParte(relazioniDi(libro));
    if (indiceLibro < 0 || indiceRelLibro < 0) {
        m_errore = nonValido;
        return false;
    }
    // Targets are resolved from the workbook's own folder here, not from the package's root as
    // above.
    QHash<QString, QPair<QString, QString>> perId;
    leggiRelazioni(cartellaDi(libro), m_parti[indiceRelLibro].dati, perId);

    // The workbook lists its sheets by name with a relation id, and the relation leads to the
    // part. The sheet's name must match exactly, case included. The id attribute is found by its
    // local name because the file chooses its prefix; sheetId has another local name and is not
    // taken for it.
    QString idFoglio;
    QXmlStreamReader xml(m_parti[indiceLibro].dati);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && locale(xml.name()) == u"sheet"
            && xml.attributes().value(QLatin1String("name")) == nomeFoglio)
            for (const auto &a : xml.attributes())
                if (locale(a.qualifiedName()) == u"id")
                    idFoglio = a.value().toString();
    }
    if (xml.hasError()) {
        m_errore = nonValido;
        return false;
    }
    // The type is checked too because the workbook's list also names sheets that are not grids,
    // such as chart sheets.
    if (idFoglio.isEmpty() || !perId.contains(idFoglio)
        || !perId[idFoglio].first.endsWith(TipoFoglio)) {
        m_errore = QStringLiteral("il modello %1 non ha il foglio \"%2\"").arg(modello, nomeFoglio);
        return false;
    }
    m_indiceFoglio = indiceParte(perId[idFoglio].second);
    m_indiceLibro = indiceLibro;
    m_indiceRelLibro = indiceRelLibro;
    m_indiceTipi = indiceParte(QStringLiteral("[Content_Types].xml"));
    // One pass over relations that come in no fixed order. Shared texts can be read at once as
    // they depend on nothing else, but the sheet needs them to tell full cells from empty ones, so
    // it is read after the loop.
    for (const auto &[tipo, bersaglio] : std::as_const(perId)) {
        if (tipo.endsWith(TipoFoglio)) {
            // All the worksheets are kept, not just the one being filled, because formulas in the
            // others may depend on the new rows.
            if (const int i = indiceParte(bersaglio); i >= 0 && !m_indiciFogli.contains(i))
                m_indiciFogli.append(i);
        } else if (tipo.endsWith(TipoCatena)) {
            m_indiceCatena = indiceParte(bersaglio);
        } else if (tipo.endsWith(TipoStili))
            m_indiceStili = indiceParte(bersaglio);
        else if (tipo.endsWith(TipoTesti)) {
            const int testi = indiceParte(bersaglio);
            if (testi >= 0 && !leggiTesti(m_parti[testi].dati)) {
                m_errore = nonValido;
                return false;
            }
        }
    }
    if (m_indiceFoglio < 0 || (m_indiceStili >= 0 && !leggiStili(m_parti[m_indiceStili].dati))
        || !leggiFoglio(m_parti[m_indiceFoglio].dati)) {
        m_errore = nonValido;
        return false;
    }
    return true;
}

bool FoglioDiCalcolo::leggiRelazioni(const QString &cartella, const QByteArray &rels,
                                     QHash<QString, QPair<QString, QString>> &perId)
{
    QXmlStreamReader xml(rels);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && locale(xml.name()) == u"Relationship") {
            const auto a = xml.attributes();
            // An external target is an address outside the package, not a part of it.
            if (a.value(QLatin1String("TargetMode")) == u"External")
                continue;
            perId.insert(a.value(QLatin1String("Id")).toString(),
                         {a.value(QLatin1String("Type")).toString(),
                          percorsoParte(cartella, a.value(QLatin1String("Target")).toString())});
        }
    }
    return !xml.hasError();
}

bool FoglioDiCalcolo::leggiTesti(const QByteArray &dati)
{
    QXmlStreamReader xml(dati);
    xml.setNamespaceProcessing(false);
    // One flag is added for each shared text, in file order, because cells refer to the texts by
    // position. A text made of several runs is empty only if all its runs are.
    bool vuoto = true;
    // Counts the open phonetic hints: their t elements are reading aids, not the cell's text, and
    // must not make it look full.
    int fonetica = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto nome = locale(xml.name());
            if (nome == u"si")
                vuoto = true;
            else if (nome == u"rPh")
                ++fonetica;
            else if (nome == u"t" && !fonetica && !xml.readElementText().isEmpty())
                vuoto = false;
        } else if (xml.isEndElement()) {
            const auto nome = locale(xml.name());
            if (nome == u"si")
                m_testoCondivisoVuoto.append(vuoto);
            else if (nome == u"rPh")
                --fonetica;
        }
    }
    return !xml.hasError();
}

bool FoglioDiCalcolo::leggiStili(const QByteArray &dati)
{
    QXmlStreamReader xml(dati);
    xml.setNamespaceProcessing(false);
    // Another list in this part holds xf elements too, but a cell's style number is a position in
    // cellXfs, so counting the others would shift every index.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto nome = locale(xml.name());
            const auto a = xml.attributes();
            if (nome == u"numFmt")
                m_codiciFormato.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                       a.value(QLatin1String("formatCode")).toString());
            else if (nome == u"cellXfs")
                inCellXfs = true;
            else if (nome == u"xf" && inCellXfs)
                m_formatoStile.append(a.value(QLatin1String("numFmtId")).toInt());
        } else if (xml.isEndElement() && locale(xml.name()) == u"cellXfs") {
            inCellXfs = false;
        }
    }
    // Styles below this number belong to the template; stileData appends its own from here on.
    m_stiliModello = m_formatoStile.size();
    return !xml.hasError();
}

bool FoglioDiCalcolo::leggiFoglio(const QByteArray &dati)
{
    QXmlStreamReader xml(dati);
    xml.setNamespaceProcessing(false);
    int riga = 0, colonna = 0;
    QString tipo;
    bool valore = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto nome = locale(xml.name());
            const auto a = xml.attributes();
            if (nome == u"row") {
                const int r = a.value(QLatin1String("r")).toInt();
                // The row number is optional in the file: a row without one follows the previous
                // row. Cells without a reference do the same with their column.
                riga = r > 0 ? r : riga + 1;
                colonna = 0;
                // The style named on a row counts only when the row says it is custom.
                if (a.value(QLatin1String("customFormat")) == u"1" || a.value(QLatin1String("customFormat")) == u"true")
                    m_stileRiga.insert(riga, a.value(QLatin1String("s")).toInt());
            } else if (nome == u"c") {
                int c = 0, r = 0;
                leggiRiferimento(a.value(QLatin1String("r")), c, r);
                colonna = c > 0 ? c : colonna + 1;
                tipo = a.value(QLatin1String("t")).toString();
                // Stays false for a cell that has a style and no content, so rows the template
                // merely formats in advance are free to be filled.
                valore = false;
            } else if (nome == u"f") {
                // A formula fills its cell whatever its result: rows are never written over it.
                valore = true;
            } else if (nome == u"v" || nome == u"t") {
                const QString testo = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // The cell holds a position in the shared texts. A position outside the list
                // counts as full, so that a doubtful cell is not written over.
                if (tipo == u"s") {
                    const int i = testo.toInt();
                    valore = i < 0 || i >= m_testoCondivisoVuoto.size() || !m_testoCondivisoVuoto[i];
                } else {
                    // An inline text can come in several pieces, and an empty one must not cancel
                    // a full one before it, nor a formula.
                    valore = valore || !testo.isEmpty();
                }
            } else if (nome == u"col") {
                m_stiliColonne.append({a.value(QLatin1String("min")).toInt(), a.value(QLatin1String("max")).toInt(),
                                       a.value(QLatin1String("style")).toInt()});
            }
        } else if (xml.isEndElement() && locale(xml.name()) == u"c" && valore) {
            // Decided at the end tag, when the formula and the value have both been seen. Only
            // full cells are stored.
            m_occupate[riga].append(colonna);
        }
    }
    return !xml.hasError();
}

bool FoglioDiCalcolo::vuota(int riga, int colonna) const
{
    // A cell written by the code hides the template's in the same place, even when it is empty:
    // writing an empty value over a full cell frees it.
    const auto scritte = m_scritte.constFind(riga);
    if (scritte != m_scritte.cend()) {
        const auto cella = scritte->constFind(colonna);
        if (cella != scritte->cend())
            return cella->tipo == Cella::Testo ? cella->valore.toString().isEmpty() : cella->valore.isNull();
    }
    const auto occupate = m_occupate.constFind(riga);
    return occupate == m_occupate.cend() || !occupate->contains(colonna);
}

int FoglioDiCalcolo::primaRigaLibera(const QList<int> &colonneVuote) const
{
    // Rows only ever fill up, so a search for column A alone resumes where the
    // previous one ended instead of starting again at row 1.
    const bool soloA = colonneVuote == QList<int>{1};
    // A row qualifies when every listed column is empty in it, so an empty list accepts the first
    // row tried. Rows count from 1, which leaves 0 to say that none was found.
    for (int riga = soloA ? m_primaLiberaA : 1; riga <= UltimaRiga; ++riga)
        if (std::all_of(colonneVuote.begin(), colonneVuote.end(), [&](int c) { return vuota(riga, c); }))
            return riga;
    return 0;
}

// Puts the cells in the first row where all of colonneVuote are empty and returns its number, or 0
// with m_errore set. The row counts as taken for the next call only if the cells fill at least one
// of those columns; otherwise the next call finds the same row and writes there again.
int FoglioDiCalcolo::aggiungiRiga(const QList<Cella> &celle, const QList<int> &colonneVuote)
{
    const int riga = primaRigaLibera(colonneVuote);
    if (!riga) {
        m_errore = QStringLiteral("nessuna riga libera nel foglio fino alla riga %1").arg(UltimaRiga);
        return 0;
    }
    scrivi(riga, celle);
    // The row itself is kept, not the one after it: if its column A was left empty it is still
    // free. Searches on other columns do not move the mark, since they may skip rows where A is
    // free.
    if (colonneVuote == QList<int>{1})
        m_primaLiberaA = riga;
    return riga;
}

void FoglioDiCalcolo::scrivi(int riga, const QList<Cella> &celle)
{
    // Adds to what was already written in this row; for the same column the later cell wins.
    auto &scritte = m_scritte[riga];
    for (const auto &c : celle)
        scritte.insert(c.colonna, c);
    // Emptying column A of a row above the mark makes that row free again. With the mark at 40 and
    // row 12 emptied, the next search starts at 12.
    if (vuota(riga, 1))
        m_primaLiberaA = std::min(m_primaLiberaA, riga);
}

int FoglioDiCalcolo::stileColonna(int colonna) const
{
    // The first range that holds the column decides; 0 is the default style.
    for (const auto &[min, max, stile] : m_stiliColonne)
        if (colonna >= min && colonna <= max)
            return stile;
    return 0;
}

// Gives the number of a style that shows a date and otherwise looks like stileBase. A style that
// already shows dates is returned as it is. Otherwise a copy is planned at the end of the list:
// with 12 styles in the template, base 3 gets 12, base 5 gets 13, and base 3 again gets 12 from
// m_stileDataDi. stiliScritti must write the copies in the order of m_basiAggiunte for these
// numbers to hold.
int FoglioDiCalcolo::stileData(int stileBase)
{
    const bool delModello = stileBase >= 0 && stileBase < m_stiliModello;
    if (delModello) {
        const int formato = m_formatoStile[stileBase];
        if (formatoData(formato, m_codiciFormato.value(formato)))
            return stileBase;
    }
    // A number outside the template's list has nothing to copy: all such bases share one plain
    // date style under -1.
    const int base = delModello ? stileBase : -1;
    if (const auto copia = m_stileDataDi.constFind(base); copia != m_stileDataDi.cend())
        return *copia;
    // The format is settled once. A dd/mm/yyyy the template already has is reused, the lowest id
    // if there are several, so the choice does not depend on the order of the map.
    if (m_formatoDataAggiunto < 0) {
        for (auto it = m_codiciFormato.cbegin(); it != m_codiciFormato.cend(); ++it)
            if (it.value().compare(QLatin1String("dd/mm/yyyy"), Qt::CaseInsensitive) == 0
                && (m_formatoDataAggiunto < 0 || it.key() < m_formatoDataAggiunto))
                m_formatoDataAggiunto = it.key();
        if (m_formatoDataAggiunto < 0) {
            // Custom formats are numbered from 164; the ids below are reserved for built-in ones.
            int libero = 164;
            while (m_codiciFormato.contains(libero))
                ++libero;
            m_formatoDataAggiunto = libero;
            m_formatoDataNuovo = true;
            m_codiciFormato.insert(libero, QStringLiteral("dd/mm/yyyy"));
        }
    }
    // The new number is the current length, so the append that follows must happen once for each
    // base added.
    const int stile = m_formatoStile.size();
    m_formatoStile.append(m_formatoDataAggiunto);
    m_basiAggiunte.append(base);
    m_stileDataDi.insert(base, stile);
    return stile;
}

namespace {

// Writes one cell of ours; stile < 0 writes none.
void scriviCella(QXmlStreamWriter &w, const QString &prefisso, int riga, const Cella &c, int stile)
{
    w.writeStartElement(prefisso + QLatin1String("c"));
    w.writeAttribute(QStringLiteral("r"), FoglioDiCalcolo::lettereColonna(c.colonna) + QString::number(riga));
    // Style 0 is the default for a cell, so leaving it out means the same.
    if (stile > 0)
        w.writeAttribute(QStringLiteral("s"), QString::number(stile));
    switch (c.tipo) {
    case Cella::Testo:
        // The text is stored in the cell itself, so the shared texts and their positions stay as
        // the template had them.
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        w.writeStartElement(prefisso + QLatin1String("is"));
        w.writeStartElement(prefisso + QLatin1String("t"));
        // Without this, readers may drop blanks at the start and end of the text.
        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(testoCella(c.valore.toString()));
        w.writeEndElement();
        w.writeEndElement();
        break;
    case Cella::Data:
        // A missing or invalid date leaves a cell with its style and no value.
        if (!c.valore.isNull()) {
            const QDateTime dt = c.valore.typeId() == QMetaType::QDate ? c.valore.toDate().startOfDay()
                                                                       : c.valore.toDateTime();
            if (dt.isValid()) {
                // A date is the number of days from this origin plus the part of the day gone by:
                // 45000 days later at 18:00 gives 45000.75.
                const double seriale = QDate(1899, 12, 30).daysTo(dt.date())
                                       + dt.time().msecsSinceStartOfDay() / 86400000.0;
                w.writeTextElement(prefisso + QLatin1String("v"), numero(seriale));
            }
        }
        break;
    case Cella::Intero:
        if (!c.valore.isNull())
            w.writeTextElement(prefisso + QLatin1String("v"), QString::number(c.valore.toLongLong()));
        break;
    case Cella::Numero:
        if (!c.valore.isNull())
            w.writeTextElement(prefisso + QLatin1String("v"), numero(c.valore.toDouble()));
        break;
    }
    w.writeEndElement();
}

// Reads the element the reader stands on to its end tag, each token written to `w` when
// given; the reader is left on the end tag.
void percorriSottoalbero(QXmlStreamReader &r, QXmlStreamWriter *w)
{
    // Starts on a start tag, which takes it to 1. For a cell holding one value it goes 1, 2, 2 on
    // the text, 1, 0. The closing tag is written before the loop ends, so the caller must not
    // write the current token again.
    int profondita = 0;
    do {
        if (r.isStartElement())
            ++profondita;
        else if (r.isEndElement())
            --profondita;
        if (w)
            w->writeCurrentToken(r);
        if (profondita == 0)
            break;
        r.readNext();
    } while (!r.atEnd());
}

void copiaSottoalbero(QXmlStreamReader &r, QXmlStreamWriter &w)
{
    percorriSottoalbero(r, &w);
}

void saltaSottoalbero(QXmlStreamReader &r)
{
    percorriSottoalbero(r, nullptr);
}

} // namespace

// Copies the sheet token by token and walks m_scritte beside it like a merge of two sorted lists;
// this needs the template's rows and cells in ascending order. Returns an empty array when the XML
// cannot be read. Date cells go through stileData, which may add styles for stiliScritti to write.
QByteArray FoglioDiCalcolo::foglioScritto(const QByteArray &modello)
{
    QByteArray uscita;
    QXmlStreamReader r(modello);
    // Names are then copied with the prefixes and declarations the template used.
    r.setNamespaceProcessing(false);
    QXmlStreamWriter w(&uscita);

    // The nearest style wins: the replaced cell's own, then the row's, then the column's. A cell
    // style of 0 is a real choice and stops the search; -1 says there was no cell.
    auto stileBase = [&](int riga, int colonna, int stileCella) {
        if (stileCella >= 0)
            return stileCella;
        if (m_stileRiga.contains(riga))
            return m_stileRiga.value(riga);
        return stileColonna(colonna);
    };
    auto cellaNuova = [&](const QString &prefisso, int riga, const Cella &c, int stileCella) {
        int stile = stileBase(riga, c.colonna, stileCella);
        if (c.tipo == Cella::Data)
            stile = stileData(stile);
        scriviCella(w, prefisso, riga, c, stile);
    };
    auto rigaNuova = [&](const QString &prefisso, int riga, const QMap<int, Cella> &celle) {
        w.writeStartElement(prefisso + QLatin1String("row"));
        w.writeAttribute(QStringLiteral("r"), QString::number(riga));
        // The map is ordered by column, as the cells of a row must be.
        for (const auto &c : celle)
            cellaNuova(prefisso, riga, c, -1);
        w.writeEndElement();
    };

    auto daScrivere = m_scritte.cbegin();
    int ultimaRiga = 0;
    int ultimaColonna = 0;
    for (auto it = m_scritte.cbegin(); it != m_scritte.cend(); ++it) {
        ultimaRiga = std::max(ultimaRiga, it.key());
        if (!it->isEmpty())
            ultimaColonna = std::max(ultimaColonna, it->lastKey());
    }

    int riga = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError())
            break;
        if (r.isStartElement() && locale(r.name()) == u"dimension" && !m_scritte.isEmpty()) {
            // The used range grows to hold the written cells.
            const QString rif = r.attributes().value(QLatin1String("ref")).toString();
            // With A1:F20 and cells written up to column H and row 35 the range becomes A1:H35. A
            // range of one cell has no colon: its end is the whole text and its start is taken as
            // A1.
            const QString fine = rif.section(u':', -1);
            int c = 0, rr = 0;
            leggiRiferimento(fine, c, rr);
            const QString inizio = rif.contains(u':') ? rif.section(u':', 0, 0) : QStringLiteral("A1");
            w.writeStartElement(r.qualifiedName().toString());
            for (const auto &a : r.attributes())
                if (a.qualifiedName() != u"ref")
                    w.writeAttribute(a);
            w.writeAttribute(QStringLiteral("ref"), inizio + u':' + lettereColonna(std::max(c, ultimaColonna))
                                                        + QString::number(std::max(rr, ultimaRiga)));
            // Leaves the reader on the end tag, and the writer closes the element by itself.
            saltaSottoalbero(r);
            w.writeEndElement();
            continue;
        }
        if (r.isStartElement() && locale(r.name()) == u"row") {
            const QString prefisso = prefissoDi(r.qualifiedName());
            const auto a = r.attributes();
            const int numeroRiga = a.value(QLatin1String("r")).toInt();
            riga = numeroRiga > 0 ? numeroRiga : riga + 1;
            // Written rows that come before this one do not exist in the template. With template
            // rows 2 and 10 and written rows 3 and 10, row 3 is put out here as new when row 10 is
            // met, and row 10 is then merged below.
            for (; daScrivere != m_scritte.cend() && daScrivere.key() < riga; ++daScrivere)
                rigaNuova(prefisso, daScrivere.key(), daScrivere.value());
            if (daScrivere == m_scritte.cend() || daScrivere.key() != riga) {
                copiaSottoalbero(r, w);
                continue;
            }
            // A row of the template that receives cells: ours replace the
            // template's in the same columns, the rest stay where they are.
            const auto &celle = daScrivere.value();
            auto prossima = celle.cbegin();
            w.writeStartElement(r.qualifiedName().toString());
            // spans is an optional hint of the columns used and may no longer fit once cells are
            // added.
            for (const auto &at : a)
                if (at.qualifiedName() != u"spans")
                    w.writeAttribute(at);
            int colonna = 0;
            r.readNext();
            while (!r.atEnd() && !(r.isEndElement() && locale(r.name()) == u"row")) {
                if (r.isStartElement() && locale(r.name()) == u"c") {
                    int c = 0, rr = 0;
                    leggiRiferimento(r.attributes().value(QLatin1String("r")), c, rr);
                    colonna = c > 0 ? c : colonna + 1;
                    // Written cells left of this one have no counterpart in the template and go
                    // first to keep the column order.
                    for (; prossima != celle.cend() && prossima.key() < colonna; ++prossima)
                        cellaNuova(prefisso, riga, prossima.value(), -1);
                    if (prossima != celle.cend() && prossima.key() == colonna) {
                        const auto s = r.attributes().value(QLatin1String("s"));
                        // A template cell without a style number has style 0, not the style of its
                        // row or column, so 0 is passed rather than -1.
                        cellaNuova(prefisso, riga, prossima.value(), s.isEmpty() ? 0 : s.toInt());
                        ++prossima;
                        // The whole old cell is dropped, its formula included, since the new one
                        // is already written.
                        saltaSottoalbero(r);
                    } else {
                        copiaSottoalbero(r, w);
                    }
                } else {
                    w.writeCurrentToken(r);
                }
                r.readNext();
            }
            // The cells to the right of the row's last one. The reader stands on the row's end
            // tag, which writeEndElement replaces.
            for (; prossima != celle.cend(); ++prossima)
                cellaNuova(prefisso, riga, prossima.value(), -1);
            w.writeEndElement();
            ++daScrivere;
            continue;
        }
        // What is left lies below the template's last row, or is everything when the sheet had no
        // rows: an empty sheetData is still reported as a start and an end.
        if (r.isEndElement() && locale(r.name()) == u"sheetData") {
            const QString prefisso = prefissoDi(r.qualifiedName());
            for (; daScrivere != m_scritte.cend(); ++daScrivere)
                rigaNuova(prefisso, daScrivere.key(), daScrivere.value());
        }
        w.writeCurrentToken(r);
    }
    // The output stops short after an error; the empty result lets salvaCome refuse it.
    if (r.hasError())
        return {};
    return uscita;
}

// Rewrites the styles part with what stileData planned: the date format if it is new, and at the
// end of cellXfs one style for each entry of m_basiAggiunte. Returns an empty array when the XML
// cannot be read.
QByteArray FoglioDiCalcolo::stiliScritti()
{
    QByteArray uscita;
    QXmlStreamReader r(m_parti[m_indiceStili].dati);
    r.setNamespaceProcessing(false);
    QXmlStreamWriter w(&uscita);
    struct Nodo {
        QXmlStreamReader::TokenType tipo;
        QString nome;
        QXmlStreamAttributes attributi;
        QString testo;
    };
    // The template styles that get a copy with the date format, as read.
    QHash<int, QList<Nodo>> basi;
    for (const int b : std::as_const(m_basiAggiunte))
        if (b >= 0)
            basi.insert(b, {});
    // Points to a value inside basi, so nothing may be inserted in basi during the pass. It is
    // null when no style is being recorded.
    QList<Nodo> *inCopia = nullptr;
    int profonditaCopia = 0;

    int profondita = 0;
    bool inCellXfs = false;
    int stile = 0;
    // True from the start when the template already had the format, and then no numFmt is written.
    bool formatiScritti = !m_formatoDataNuovo;
    // Writes the start tag in place of the current token, so its callers go on to the next token
    // at once. The count must match the elements added later.
    auto conConto = [&](int aggiunti) {
        w.writeStartElement(r.qualifiedName().toString());
        for (const auto &a : r.attributes()) {
            if (a.qualifiedName() == u"count")
                w.writeAttribute(QStringLiteral("count"), QString::number(a.value().toInt() + aggiunti));
            else
                w.writeAttribute(a);
        }
    };
    auto scriviFormatoData = [&](const QString &prefisso) {
        w.writeEmptyElement(prefisso + QLatin1String("numFmt"));
        w.writeAttribute(QStringLiteral("numFmtId"), QString::number(m_formatoDataAggiunto));
        w.writeAttribute(QStringLiteral("formatCode"), QStringLiteral("dd/mm/yyyy"));
    };
    auto copie = [&](const QString &prefisso) {
        // The order decides the numbers already written in the sheet's cells. It runs at the end
        // of cellXfs, when every base has been recorded.
        for (const int base : std::as_const(m_basiAggiunte)) {
            if (base < 0) {
                w.writeEmptyElement(prefisso + QLatin1String("xf"));
                w.writeAttribute(QStringLiteral("numFmtId"), QString::number(m_formatoDataAggiunto));
                w.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
                continue;
            }
            bool primo = true;
            for (const Nodo &n : std::as_const(basi[base])) {
                if (n.tipo == QXmlStreamReader::StartElement) {
                    w.writeStartElement(n.nome);
                    // Only the xf itself changes its format; the elements inside it, such as the
                    // alignment, are copied as they were.
                    for (const auto &a : n.attributi)
                        if (!primo || (a.qualifiedName() != u"numFmtId" && a.qualifiedName() != u"applyNumberFormat"))
                            w.writeAttribute(a);
                    if (primo) {
                        w.writeAttribute(QStringLiteral("numFmtId"), QString::number(m_formatoDataAggiunto));
                        w.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
                    }
                    primo = false;
                } else if (n.tipo == QXmlStreamReader::EndElement) {
                    w.writeEndElement();
                } else {
                    w.writeCharacters(n.testo);
                }
            }
        }
    };
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError())
            return {};
        // Recording goes on beside the normal copy: the original style is still written below. The
        // opening tag was stored when the recording began, so the depth starts at 1 and the
        // matching end tag takes it to 0.
        if (inCopia) {
            if (r.isStartElement()) {
                ++profonditaCopia;
                inCopia->append({r.tokenType(), r.qualifiedName().toString(), r.attributes(), {}});
            } else if (r.isEndElement()) {
                inCopia->append({r.tokenType(), {}, {}, {}});
                if (--profonditaCopia == 0)
                    inCopia = nullptr;
            } else if (r.isCharacters() && !r.isWhitespace()) {
                inCopia->append({r.tokenType(), {}, {}, r.text().toString()});
            }
        }
        if (r.isStartElement()) {
            ++profondita;
            const auto nome = locale(r.name());
            const QString prefisso = prefissoDi(r.qualifiedName());
            if (profondita == 2 && !formatiScritti && nome != u"numFmts") {
                // numFmts must come first among the style sheet's children.
                w.writeStartElement(prefisso + QLatin1String("numFmts"));
                w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
                scriviFormatoData(prefisso);
                w.writeEndElement();
                formatiScritti = true;
            }
            // The template has its own list of formats: the new one is added before its end tag,
            // further down.
            if (nome == u"numFmts" && m_formatoDataNuovo) {
                conConto(1);
                continue;
            }
            if (nome == u"cellXfs") {
                inCellXfs = true;
                conConto(m_basiAggiunte.size());
                continue;
            }
            // Depth 3 is a direct child of cellXfs. The counter goes up for every style, recorded
            // or not, and has to agree with the positions leggiStili gave them.
            if (inCellXfs && profondita == 3 && nome == u"xf") {
                if (const auto b = basi.find(stile); b != basi.end() && !inCopia) {
                    inCopia = &*b;
                    profonditaCopia = 1;
                    inCopia->append({r.tokenType(), r.qualifiedName().toString(), r.attributes(), {}});
                }
                ++stile;
            }
        } else if (r.isEndElement()) {
            --profondita;
            const auto nome = locale(r.name());
            const QString prefisso = prefissoDi(r.qualifiedName());
            if (nome == u"numFmts" && !formatiScritti) {
                scriviFormatoData(prefisso);
                formatiScritti = true;
            } else if (nome == u"cellXfs") {
                // Written before the end tag, so the copies follow the template's last style and
                // take the numbers from m_stiliModello on.
                copie(prefisso);
                inCellXfs = false;
            }
        }
        w.writeCurrentToken(r);
    }
    return uscita;
}

namespace {

// Drops the saved result of every formula cell of a sheet (its value and the
// kind of that value), so that readers that show saved results compute the
// formula instead. False, the sheet unchanged, when it has no formula or cannot
// be read.
bool senzaRisultati(QByteArray &foglio)
{
    // Positions of the cells with a formula, from a first pass. The kind of the value sits on the
    // cell's start tag, before the formula is met, so one pass could not tell whether to drop it.
    QSet<int> conFormula;
    {
        QXmlStreamReader r(foglio);
        r.setNamespaceProcessing(false);
        int cella = -1;
        bool inRiga = false, inCella = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto nome = locale(r.name());
                if (nome == u"row")
                    inRiga = true;
                else if (inRiga && !inCella && nome == u"c") {
                    ++cella;
                    inCella = true;
                } else if (inCella && nome == u"f")
                    conFormula.insert(cella);
            } else if (r.isEndElement()) {
                const auto nome = locale(r.name());
                if (nome == u"row")
                    inRiga = false;
                else if (inRiga && nome == u"c")
                    inCella = false;
            }
        }
        if (r.hasError() || conFormula.isEmpty())
            return false;
    }
    QByteArray uscita;
    QXmlStreamReader r(foglio);
    r.setNamespaceProcessing(false);
    QXmlStreamWriter w(&uscita);
    int cella = -1;
    bool inRiga = false, inCella = false, formula = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError())
            return false;
        if (r.isStartElement()) {
            const auto nome = locale(r.name());
            if (nome == u"row") {
                inRiga = true;
            } else if (inRiga && !inCella && nome == u"c") {
                inCella = true;
                // The counter must move for each cell under the same conditions as in the first
                // pass, or the positions would point to other cells.
                formula = conFormula.contains(++cella);
                if (formula) {
                    w.writeStartElement(r.qualifiedName().toString());
                    // Both attributes describe the saved value. The formula and the style stay, so
                    // a cell with a text result keeps its formula and loses the mark of text
                    // together with the value.
                    for (const auto &a : r.attributes())
                        if (a.qualifiedName() != u"t" && a.qualifiedName() != u"vm")
                            w.writeAttribute(a);
                    continue;
                }
            } else if (formula && nome == u"v") {
                saltaSottoalbero(r);
                continue;
            }
        } else if (r.isEndElement()) {
            const auto nome = locale(r.name());
            if (nome == u"row")
                inRiga = false;
            else if (inRiga && nome == u"c")
                inCella = formula = false;
        }
        w.writeCurrentToken(r);
    }
    // Assigned only at the end, so an error halfway leaves the sheet as it was.
    foglio = uscita;
    return true;
}

// The workbook with calcPr asking to calculate every formula on load; calcPr
// goes where the workbook's order of children puts it.
QByteArray calcoloAlCaricamento(const QByteArray &libro)
{
    // The elements that may follow calcPr in a workbook. The first of them met at the top level is
    // where a missing calcPr has to go.
    static const QStringList dopoCalcPr{
        QStringLiteral("oleSize"),      QStringLiteral("customWorkbookViews"), QStringLiteral("pivotCaches"),
        QStringLiteral("smartTagPr"),   QStringLiteral("smartTagTypes"),       QStringLiteral("webPublishing"),
        QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"), QStringLiteral("extLst")};
    QByteArray uscita;
    QXmlStreamReader r(libro);
    r.setNamespaceProcessing(false);
    QXmlStreamWriter w(&uscita);
    int profondita = 0;
    bool scritto = false;
    QString prefisso;
    auto calcPr = [&] {
        w.writeEmptyElement(prefisso + QLatin1String("calcPr"));
        w.writeAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
        scritto = true;
    };
    while (!r.atEnd()) {
        r.readNext();
        // On unreadable XML the workbook goes back unchanged.
        if (r.hasError())
            return libro;
        if (r.isStartElement()) {
            if (++profondita == 1)
                prefisso = prefissoDi(r.qualifiedName());
            const auto nome = locale(r.name());
            // An existing calcPr keeps its other attributes. Its end tag comes later as an
            // ordinary token.
            if (profondita == 2 && !scritto && nome == u"calcPr") {
                w.writeStartElement(r.qualifiedName().toString());
                for (const auto &a : r.attributes())
                    if (a.qualifiedName() != u"fullCalcOnLoad")
                        w.writeAttribute(a);
                w.writeAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
                scritto = true;
                continue;
            }
            if (profondita == 2 && !scritto && dopoCalcPr.contains(nome))
                calcPr();
        } else if (r.isEndElement()) {
            // None of the later elements was there: calcPr becomes the last child, just before the
            // root's end tag.
            if (--profondita == 0 && !scritto)
                calcPr();
        }
        w.writeCurrentToken(r);
    }
    return uscita;
}

// The XML without the elements, and what they hold, for which togli is true.
template<typename F>
QByteArray senzaElementi(const QByteArray &xml, F togli)
{
    QByteArray uscita;
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    QXmlStreamWriter w(&uscita);
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError())
            return xml;
        // togli sees the reader on a start tag and takes it as const, so it can look at the name
        // and attributes but not move on. XML with an error comes back unchanged.
        if (r.isStartElement() && togli(r)) {
            saltaSottoalbero(r);
            continue;
        }
        w.writeCurrentToken(r);
    }
    return uscita;
}

} // namespace

// Prepares the copied parts so that formulas are calculated again with the new rows. It runs
// before the cells are merged and does nothing when no sheet has a formula.
void FoglioDiCalcolo::libroDaCalcolare(QList<Parte> &parti) const
{
    bool formule = false;
    // The call stands before the ||, so every sheet is processed even after one with formulas has
    // been found.
    for (const int i : m_indiciFogli)
        formule = senzaRisultati(parti[i].dati) || formule;
    if (!formule)
        return;
    parti[m_indiceLibro].dati = calcoloAlCaricamento(parti[m_indiceLibro].dati);
    // The saved order of calculation may name cells that rows now fill with
    // values, which Excel takes for damage; it makes the order again when missing.
    if (m_indiceCatena >= 0) {
        const QString nome = u'/' + parti[m_indiceCatena].nome;
        // The part is marked by an empty name, which salvaCome skips. Taking it out of the list
        // would shift the positions held in the other indices. The name is saved first, as the
        // content types are matched against it.
        parti[m_indiceCatena].nome.clear();
        // The relation and the content type must go with the part: a package that names a missing
        // part counts as damaged.
        parti[m_indiceRelLibro].dati = senzaElementi(parti[m_indiceRelLibro].dati, [](const QXmlStreamReader &r) {
            return locale(r.name()) == u"Relationship" && r.attributes().value(QLatin1String("Type")).endsWith(TipoCatena);
        });
        if (m_indiceTipi >= 0)
            parti[m_indiceTipi].dati = senzaElementi(parti[m_indiceTipi].dati, [&](const QXmlStreamReader &r) {
                return locale(r.name()) == u"Override"
                       && r.attributes().value(QLatin1String("PartName")).compare(nome, Qt::CaseInsensitive) == 0;
            });
    }
}

QString FoglioDiCalcolo::erroreModello(const QString &nome) const
{
    const QString messaggio = QStringLiteral("MODELLO %1 MANCANTE O NON VALIDO").arg(nome);
    // A missing file needs no advice on what the template must contain.
    if (m_modelloMancante)
        return messaggio;
    return messaggio + QStringLiteral(": il modello deve essere una cartella di lavoro .xlsx con il foglio %1")
                           .arg(m_nomeFoglio);
}

bool FoglioDiCalcolo::salvaCome(const QString &destinazione)
{
    if (m_indiceFoglio < 0) {
        m_errore = QStringLiteral("nessun modello aperto");
        return false;
    }
    // m_parti stays as the template was read, so more rows can be added and the workbook saved
    // again.
    QList<Parte> parti = m_parti;
    // With no cell written the parts are stored as read, saved results of formulas included.
    if (!m_scritte.isEmpty()) {
        libroDaCalcolare(parti);
        // Has to come before the test of m_basiAggiunte, which this call may fill.
        parti[m_indiceFoglio].dati = foglioScritto(parti[m_indiceFoglio].dati);
        if (parti[m_indiceFoglio].dati.isEmpty()) {
            m_errore = QStringLiteral("il foglio del modello non è leggibile");
            return false;
        }
        // A template without a styles part gets no date style: its dates show as numbers.
        if (!m_basiAggiunte.isEmpty() && m_indiceStili >= 0) {
            parti[m_indiceStili].dati = stiliScritti();
            if (parti[m_indiceStili].dati.isEmpty()) {
                m_errore = QStringLiteral("gli stili del modello non sono leggibili");
                return false;
            }
        }
    }

    const QFileInfo bersaglio(destinazione);
    // A short temporary name: a target name near the file system's limit still fits.
    QTemporaryFile temporaneo(bersaglio.absoluteDir().filePath(QStringLiteral(".brevanto.XXXXXX.tmp")));
    if (!bersaglio.absoluteDir().exists() || !temporaneo.open()) {
        m_errore = QStringLiteral("impossibile scrivere nella cartella %1").arg(QDir::toNativeSeparators(bersaglio.absolutePath()));
        return false;
    }
    // QuaZip opens the file by its name. The name and the file last until the object is destroyed,
    // so closing it here is enough.
    temporaneo.close();
    {
        QuaZip zip(temporaneo.fileName());
        if (!zip.open(QuaZip::mdCreate)) {
            m_errore = QStringLiteral("impossibile creare il file %1").arg(destinazione);
            return false;
        }
        for (const auto &p : std::as_const(parti)) {
            if (p.nome.isEmpty())
                continue;
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(p.nome)) || file.write(p.dati) != p.dati.size()) {
                m_errore = QStringLiteral("errore di scrittura del file %1").arg(destinazione);
                return false;
            }
            file.close();
            // Some errors show only when the entry is closed, so a successful write is not proof
            // enough.
            if (file.getZipError() != ZIP_OK) {
                m_errore = QStringLiteral("errore di scrittura del file %1").arg(destinazione);
                return false;
            }
        }
        // Closing writes the archive's directory, without which the file cannot be read; its error
        // is therefore checked before the rename.
        zip.close();
        if (zip.getZipError() != ZIP_OK) {
            m_errore = QStringLiteral("errore di scrittura del file %1").arg(destinazione);
            return false;
        }
    }
    temporaneo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther);
    // The temporary file is in the target's folder because a rename cannot cross file systems. The
    // target is replaced in one step, so a failure before this leaves the old file whole.
    if (std::rename(QFile::encodeName(temporaneo.fileName()).constData(),
                    QFile::encodeName(bersaglio.absoluteFilePath()).constData()) != 0) {
        m_errore = errno == ENAMETOOLONG ? QStringLiteral("il nome del file %1 è troppo lungo").arg(QDir::toNativeSeparators(destinazione))
                                         : QStringLiteral("impossibile sostituire il file %1").arg(destinazione);
        return false;
    }
    // Until here every return lets the destructor delete the temporary file.
    temporaneo.setAutoRemove(false);
    return true;
}
