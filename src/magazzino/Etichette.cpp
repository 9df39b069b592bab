/*
 * Makes random EAN-13 codes, records them, works out where each label falls on a sheet and draws
 * it. For each label nuovoCodice gives a code, registraCodice claims it, and disegna draws it at
 * the offset found by cella. The keys of claimed rows wait in a set shared by the whole program
 * until chiudiCodiciInSospeso confirms or deletes the rows, so that call belongs after the
 * printing. Stored layouts travel as lists of numbers in the order of campiTracciato.
 */
#include "magazzino/Etichette.h"

#include "record/Routines.h"
#include "magazzino/SuperficieEtichette.h"
#include "database/Database.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>
#include <random>

namespace etichette {

namespace {

// Seven modules per digit. SetC is SetA with bars and spaces swapped, and SetB is SetC read
// backwards: for 0 they are 0001101, 1110010 and 0100111.
const char *const SetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const SetB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                              "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const SetC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                              "1001110", "1010000", "1000100", "1001000", "1110100"};
// Which of the six left-hand digits use set B, by the first digit.
const char *const Parita[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

bool soloCifre(const QString &t)
{
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

FabbricaSorgenti &fabbrica()
{
    static FabbricaSorgenti f;
    return f;
}

// Rows this program recorded and has not settled: a run that stopped on an error keeps
// its codes here until the next run's question.
QSet<qint64> &nostri()
{
    static QSet<qint64> s;
    return s;
}

// One JSON array in one bound parameter, whatever the number of keys; json_each turns it back into
// rows inside the query.
QString elencoNostri()
{
    QJsonArray a;
    for (const qint64 k : std::as_const(nostri())) a.append(k);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// VB's Mod on numbers rounded half to even; a divisor that rounds to 0 leaves the number.
qint64 resto(double a, double b)
{
    const qint64 d = interoPari(b);
    const qint64 n = interoPari(a);
    return d == 0 ? n : n % d;
}

} // namespace

// The digits weigh 1 and 3 in turn, and the result brings the sum up to a multiple of ten:
// 123456789012 sums to 92 and gives 8. The last modulo turns 10 into 0. Reading stops at twelve
// digits, so a whole code can be passed too.
int cifraDiControllo(const QString &dodiciCifre)
{
    int s = 0;
    for (int i = 0; i < 12 && i < dodiciCifre.size(); ++i) {
        const int d = dodiciCifre.at(i).digitValue();
        s += (i % 2 == 1) ? 3 * d : d;
    }
    return (10 - s % 10) % 10;
}

StatoCodice verificaCodice(const QString &codice)
{
    // The length comes first because at(12) needs a thirteenth character. A letter in that place
    // has the value -1, matches no check digit and gives Errato.
    if (codice.size() < 13 || !soloCifre(codice.left(12))) return StatoCodice::Scartato;
    return codice.at(12).digitValue() == cifraDiControllo(codice) ? StatoCodice::Valido : StatoCodice::Errato;
}

// The first digit has no bars of its own: it picks the row of Parita that mixes sets A and B in
// the left half. The modules add up to 3 + 42 + 5 + 42 + 3 = 95, the count disegna relies on. The
// first twelve characters must be digits, since each one indexes a table; the thirteenth is worked
// out again, not read.
QString moduli(const QString &codice)
{
    QString m = QStringLiteral("101");
    const char *parita = Parita[codice.at(0).digitValue()];
    for (int i = 1; i <= 6; ++i) {
        const int d = codice.at(i).digitValue();
        m += QLatin1String(parita[i - 1] == 'A' ? SetA[d] : SetB[d]);
    }
    m += QLatin1String("01010");
    for (int i = 7; i <= 11; ++i) m += QLatin1String(SetC[codice.at(i).digitValue()]);
    m += QLatin1String(SetC[cifraDiControllo(codice)]);
    m += QLatin1String("101");
    return m;
}

FabbricaSorgenti impostaFabbricaSorgenti(FabbricaSorgenti f)
{
    FabbricaSorgenti prima = std::move(fabbrica());
    fabbrica() = std::move(f);
    return prima;
}

Sorgente nuovaSorgente()
{
    if (fabbrica()) return fabbrica()();
    // The random device is mixed in so that two workstations starting in the same millisecond are
    // not bound to share a seed.
    return sorgenteDaSeme(quint64(QDateTime::currentMSecsSinceEpoch()) ^ quint64(std::random_device{}()));
}

Sorgente sorgenteDaSeme(quint64 seme)
{
    // Copying a std::function copies its captures; the shared pointer makes the copies draw on one
    // engine instead of repeating the same numbers.
    auto motore = std::make_shared<std::mt19937_64>(seme);
    // 53 random bits: the same doubles whatever the standard library.
    return [motore] { return double((*motore)() >> 11) * 0x1.0p-53; };
}

QString nuovoCodice(const Sorgente &casuale)
{
    QString c;
    c.reserve(13);
    for (int i = 0; i < 12; ++i) {
        const int d = std::min(8, int(std::floor(9 * casuale())));
        c += QChar(u'0' + d);
    }
    c += QChar(u'0' + cifraDiControllo(c));
    return c;
}

bool registraCodice(db::Database &db, const QString &codice)
{
    // The look-up and the insert under one write lock: two workstations never record
    // the same code.
    db::Transazione t(db, true);
    if (db.scalare(QStringLiteral("SELECT 1 FROM CodiciABarre WHERE CodiceABarre = ? LIMIT 1"), {codice}).isValid())
        return false;
    // Corretta = 1 means pending here; confirming the code sets it to 0.
    const qint64 k = db.inserisci(QStringLiteral("CodiciABarre"), {{QStringLiteral("CodiceABarre"), codice},
                                                                 {QStringLiteral("Corretta"), 1}});
    t.conferma();
    // Remembered only once conferma has returned, so the set holds no key of a row that was not
    // committed.
    nostri().insert(k);
    return true;
}

int codiciInSospeso(db::Database &db)
{
    if (nostri().isEmpty()) return 0;
    return db.scalare(QStringLiteral("SELECT COUNT(*) FROM CodiciABarre WHERE Corretta = 1 "
                                     "AND Indice IN (SELECT value FROM json_each(?))"),
                      {elencoNostri()})
        .toInt();
}

void chiudiCodiciInSospeso(db::Database &db, bool stampeCorrette)
{
    if (nostri().isEmpty()) return;
    db::Transazione t(db, true);
    const QString scelti = QStringLiteral(" WHERE Corretta = 1 AND Indice IN (SELECT value FROM json_each(?))");
    if (stampeCorrette)
        db.esegui(QStringLiteral("UPDATE CodiciABarre SET Corretta = 0") + scelti, {elencoNostri()});
    else
        db.esegui(QStringLiteral("DELETE FROM CodiciABarre") + scelti, {elencoNostri()});
    t.conferma();
    // Emptied last: if the statement or the commit throws, the keys remain for another attempt.
    nostri().clear();
}

void dimenticaCodiciInSospeso() { nostri().clear(); }

qint64 interoPari(double v)
{
    // 2.5 gives 2 and 3.5 gives 4. Infinite, undefined or huge values give 0, since casting a
    // double outside the range of qint64 is undefined.
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v);   // the default rounding mode: halves to even
    if (std::fabs(r) > 9.0e18) return 0;
    return qint64(r);
}

int etichettePerFoglio(double colonne, double righe, double s)
{
    const qint64 b = interoPari(colonne * righe - s + 1);
    return int(std::clamp<qint64>(b, 1, 100));
}

QString normalizzaPosizioneIniziale(const QString &testo)
{
    // A number too long to read is no start position.
    const double v = std::floor(LeggiNumero(testo).value_or(0));
    return v < 1 || v > 1e9 ? QStringLiteral("1") : QString::number(qint64(v));
}

QString taglia(const QString &testo, double caratteri)
{
    const qint64 n = interoPari(caratteri);
    return n <= 0 ? QString() : testo.left(int(std::min<qint64>(n, testo.size())));
}

Posizione cella(const Tracciato &t, int n, double s)
{
    Posizione pos;
    // p counts the cells before this label, from the first cell of the first sheet. With 3 across,
    // 8 down and s = 5, label 1 has p = 4: column 1, row 1, counted from 0. Label 21 has p = 24, a
    // multiple of 24, so it opens a new sheet. The very first cell also has remainder 0, hence the
    // test that n + s - 1 exceeds 1.
    const double p = n + s - 2;
    pos.cambioFoglio = n + s - 1 > 1 && resto(p, t.colonne * t.righe) == 0;
    if (t.colonne > 0) pos.scarto.setX(double(resto(p, t.colonne)) * t.passoX);
    if (t.righe > 0) {
        const double riga = t.colonne != 0 ? std::floor(p / t.colonne) : p;
        pos.scarto.setY(double(resto(riga, t.righe)) * t.passoY);
    }
    return pos;
}

// Four elements by five prefixes, then six sheet fields. The names go straight into the SQL, and
// their order is that of the values in caricaTracciato and salvaTracciato, so callers depend on
// it.
QStringList campiTracciato()
{
    QStringList c;
    for (const char *e : {"BarCode", "CodProdotto", "CodArt", "Descrizione"})
        for (const char *p : {"DX_", "DY_", "H_", "B_", "SN_"}) c << QLatin1String(p) + QLatin1String(e);
    c << QStringLiteral("Nro_Righe") << QStringLiteral("D_Righe") << QStringLiteral("Nro_Colonne")
      << QStringLiteral("D_Colonne") << QStringLiteral("DY") << QStringLiteral("DX");
    return c;
}

QStringList nomiTracciati(db::Database &db)
{
    QStringList nomi;
    db.scorri(QStringLiteral("SELECT TipoStampa FROM tblStampaSeriali ORDER BY ID"), {},
              [&](const db::RigaCorrente &r) { nomi << r.testo(0); });
    return nomi;
}

std::optional<QList<qint64>> caricaTracciato(db::Database &db, const QString &nome)
{
    const QStringList campi = campiTracciato();
    const db::Risultato r = db.query(QStringLiteral("SELECT %1 FROM tblStampaSeriali WHERE TipoStampa = ? ORDER BY ID LIMIT 1")
                                         .arg(campi.join(QLatin1Char(','))),
                                     {nome});
    if (r.vuoto()) return std::nullopt;
    QList<qint64> valori;
    const db::Riga riga = r.prima();
    for (int i = 0; i < campi.size(); ++i) valori << riga[i].toLongLong();
    return valori;
}

bool esisteTracciato(db::Database &db, const QString &nome)
{
    return db.scalare(QStringLiteral("SELECT 1 FROM tblStampaSeriali WHERE TipoStampa = ? LIMIT 1"), {nome}).isValid();
}

void salvaTracciato(db::Database &db, const QString &nome, const QList<qint64> &valori)
{
    const QStringList campi = campiTracciato();
    db::Campi scritti{{QStringLiteral("TipoStampa"), nome}};
    for (int i = 0; i < campi.size(); ++i) scritti.push_back({campi.at(i), valori.value(i)});
    // The look-up and the write share one transaction, so two saves of a new name do not both
    // insert it.
    db::Transazione t(db, true);
    const QVariant id = db.scalare(QStringLiteral("SELECT ID FROM tblStampaSeriali WHERE TipoStampa = ? ORDER BY ID LIMIT 1"), {nome});
    if (id.isValid())
        db.aggiorna(QStringLiteral("tblStampaSeriali"), QStringLiteral("ID"), id, scritti);
    else
        db.inserisci(QStringLiteral("tblStampaSeriali"), scritti);
    t.conferma();
}

// The key comes from a subquery because a plain SQLite DELETE takes no ORDER BY or LIMIT.
bool cancellaTracciato(db::Database &db, const QString &nome)
{
    return db.esegui(QStringLiteral("DELETE FROM tblStampaSeriali WHERE ID = "
                                    "(SELECT ID FROM tblStampaSeriali WHERE TipoStampa = ? ORDER BY ID LIMIT 1)"),
                     {nome}) > 0;
}

QPointF origine(const Tracciato &t, const Elemento &e, QPointF scarto)
{
    return {t.bordoSinistro + scarto.x() + e.x, t.bordoAlto + scarto.y() + e.y};
}

Correzioni disegna(Superficie &s, const Tracciato &t, QPointF scarto, const QString &codice, const Testi &testi, Modo modo)
{
    Correzioni c;
    if (t.barre.attivo) {
        const QString m = moduli(codice);
        const QPointF o = origine(t, t.barre, scarto);
        // Neighbouring modules share an edge: a width of 19 mm gives 0.2 mm each. Spaces are
        // painted too, in the colour chosen below.
        const float w = float(t.barre.b) / 95.0f;
        const QColor spazio = modo == Modo::Stampante ? QColor(Qt::white) : QColor(0xB4, 0xB4, 0xB4);
        for (int k = 0; k < 95; ++k)
            s.rettangolo(o.x() + k * double(w), o.y(), o.x() + (k + 1) * double(w), o.y() + t.barre.h,
                         m.at(k) == QLatin1Char('1') ? QColor(Qt::black) : spazio);
    }
    // correzione refers into c, so setting it through el fills the returned value.
    const struct {
        const Elemento &e;
        QString testo;
        bool &correzione;
    } elementi[] = {{t.numerico, codice, c.numerico},
                    {t.descrizione1, testi.descrizione1, c.descrizione1},
                    {t.descrizione2, testi.descrizione2, c.descrizione2}};
    for (const auto &el : elementi) {
        if (!el.e.attivo) continue;
        double punti = el.e.h;
        if (modo == Modo::Anteprima && punti <= 1) {
            el.correzione = true;
            punti = s.puntiCorrenti();
        }
        s.testo(origine(t, el.e, scarto), punti, taglia(el.testo, el.e.b));
    }
    return c;
}

} // namespace etichette
