/*
 * Gives typed access to query results in two ways: Riga and Risultato work on values already
 * collected, while RigaCorrente reads straight from the statement at the row it stands on. Both
 * turn an SQLite column into a QVariant through leggiColonna. Fields are found by name without
 * regard to case, and the first match wins when two columns share a name. In the typed readers
 * NULL becomes empty text or zero, so a caller who must tell them apart has to look at valore or
 * tipo.
 */
#include "database/RigheDatabase.h"

#include "database/Database.h"
#include "database/DatabaseInterno.h"

#include <sqlite3.h>

namespace db {

namespace interno {

QVariant leggiColonna(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    // The length is passed explicitly so that text holding a zero character is not cut short
    // there.
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                          sqlite3_column_bytes(st, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                   sqlite3_column_bytes(st, c)));
    // NULL becomes an invalid QVariant, whose isNull() is true; the typed readers of Riga rely on
    // that.
    default: return QVariant();
    }
}

} // namespace interno

using namespace interno;

QVariant Riga::valore(const QString &campo) const
{
    for (int i = 0; i < m_campi.size(); ++i)
        if (m_campi.at(i).compare(campo, Qt::CaseInsensitive) == 0)
            return m_valori.at(i);
    // A wrong field name is an error and not a NULL, so a misspelling cannot pass for missing
    // data.
    throw DbError(CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(campo));
}

QVariant Riga::valore(int i) const
{
    if (i < 0 || i >= m_valori.size())
        throw DbError(CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(i));
    return m_valori.at(i);
}

QString Riga::testo(const QString &campo) const
{
    const QVariant v = valore(campo);
    return v.isNull() ? QString() : v.toString();
}

qint64 Riga::intero(const QString &campo) const
{
    const QVariant v = valore(campo);
    return v.isNull() ? 0 : v.toLongLong();
}

double Riga::numero(const QString &campo) const
{
    const QVariant v = valore(campo);
    return v.isNull() ? 0.0 : v.toDouble();
}

QDateTime Riga::dataOra(const QString &campo) const { return leggiDataOra(valore(campo)); }

Riga Risultato::riga(int i) const
{
    // An empty result has no row 0, so riga(0) throws there too. The check also keeps a negative i
    // from becoming a huge index in the cast.
    if (i < 0 || i >= conta())
        throw DbError(NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
    return Riga(campi, righe[size_t(i)]);
}

// Unlike Riga::valore, an unknown field gives -1 and no exception, so the caller has to test for
// it.
int Risultato::indiceCampo(const QString &campo) const
{
    for (int i = 0; i < campi.size(); ++i)
        if (campi.at(i).compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- RigaCorrente -------------------------------------------------------------

int RigaCorrente::colonne() const { return sqlite3_column_count(m_st); }

QString RigaCorrente::nome(int c) const { return QString::fromUtf8(sqlite3_column_name(m_st, c)); }

// The names are searched on each call; a caller can look the number up once and then read by
// number row after row.
int RigaCorrente::indice(const QString &campo) const
{
    const int n = colonne();
    for (int c = 0; c < n; ++c)
        if (campo.compare(QString::fromUtf8(sqlite3_column_name(m_st, c)), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int RigaCorrente::indiceObbligato(const QString &campo) const
{
    const int c = indice(campo);
    if (c < 0)
        throw DbError(CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(campo));
    return c;
}

RigaCorrente::Tipo RigaCorrente::tipo(int c) const
{
    switch (sqlite3_column_type(m_st, c)) {
    case SQLITE_INTEGER: return Intero;
    case SQLITE_FLOAT: return Decimale;
    case SQLITE_TEXT: return Testo;
    case SQLITE_BLOB: return Binario;
    default: return Nullo;
    }
}

QVariant RigaCorrente::valore(int c) const
{
    // SQLite leaves reading a column outside the row undefined, so the range is checked first.
    if (c < 0 || c >= colonne())
        throw DbError(CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(c));
    return leggiColonna(m_st, c);
}

QString RigaCorrente::testo(int c) const
{
    // Text, the usual case, is read directly without passing through a QVariant; numbers and blobs
    // take the longer way.
    switch (tipo(c)) {
    case Nullo: return {};
    case Testo:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, c)), sqlite3_column_bytes(m_st, c));
    default: return valore(c).toString();
    }
}

qint64 RigaCorrente::intero(int c) const
{
    switch (tipo(c)) {
    case Nullo: return 0;
    case Intero: return sqlite3_column_int64(m_st, c);
    // A real goes through QVariant, which rounds to the nearest whole number, so 2.7 gives 3 where
    // sqlite3_column_int64 would cut it to 2.
    default: return valore(c).toLongLong();
    }
}

double RigaCorrente::numero(int c) const
{
    switch (tipo(c)) {
    case Nullo: return 0;
    case Intero:
    case Decimale: return sqlite3_column_double(m_st, c);
    default: return valore(c).toDouble();
    }
}

QDateTime RigaCorrente::dataOra(int c) const { return leggiDataOra(valore(c)); }

// The bytes belong to the statement and are not copied: they last only until it moves on, is reset
// or finalised, or the column is converted to another type. NULL and a blob of zero length both
// give a null pointer with lunghezza 0.
const char *RigaCorrente::byte(int c, int &lunghezza) const
{
    const char *p = tipo(c) == Binario ? static_cast<const char *>(sqlite3_column_blob(m_st, c))
                                       : reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
    // The length is asked after the pointer, because reading a number as text converts it and the
    // byte count is that of the converted text.
    lunghezza = sqlite3_column_bytes(m_st, c);
    return p;
}

} // namespace db
