#pragma once
// The rows a statement returns: kept (Riga, Risultato) or read in place (RigaCorrente).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Database;

// One row of a result: fields by name (case-insensitive) or by position. It holds
// its own (shared, so cheap) copy of the values and may outlive its Risultato.
class Riga {
public:
    Riga(QStringList campi, QVariantList valori) : m_campi(std::move(campi)), m_valori(std::move(valori)) {}
    Riga(const QStringList *campi, const QVariantList *valori) : m_campi(*campi), m_valori(*valori) {}
    QVariant operator[](const QString &campo) const { return valore(campo); }
    QVariant operator[](int i) const { return valore(i); }
    QVariant valore(const QString &campo) const;   // throws CampoMancante
    QVariant valore(int i) const;
    bool isNull(const QString &campo) const { return valore(campo).isNull(); }
    // Convenience readers; a Null reads as empty text, 0, or an invalid date.
    QString testo(const QString &campo) const;
    qint64 intero(const QString &campo) const;
    double numero(const QString &campo) const;
    QDateTime dataOra(const QString &campo) const;
    QDate data(const QString &campo) const { return dataOra(campo).date(); }
    int colonne() const { return int(m_valori.size()); }

private:
    QStringList m_campi;
    QVariantList m_valori;
};

// A whole result set, already read to the end.
class Risultato {
public:
    QStringList campi;
    std::vector<QVariantList> righe;

    int conta() const { return int(righe.size()); }
    bool vuoto() const { return righe.empty(); }
    // A row outside the result (prima() of an empty one): NessunRecordCorrente.
    Riga riga(int i) const;
    Riga prima() const { return riga(0); }
    Riga ultima() const { return riga(conta() - 1); }
    int indiceCampo(const QString &campo) const; // -1 when absent
};

// The current row of a statement being stepped by Database::scorri. Valid only
// inside the callback; every read comes straight from the engine, no copy of
// the row is made. Fields by position (fast) or by name (case-insensitive;
// a missing name throws CampoMancante).
class RigaCorrente {
public:
    enum Tipo { Nullo, Intero, Decimale, Testo, Binario };

    int colonne() const;
    QString nome(int c) const;
    int indice(const QString &campo) const;   // -1 when absent
    Tipo tipo(int c) const;
    bool isNull(int c) const { return tipo(c) == Nullo; }
    // As a Risultato would hold it.
    QVariant valore(int c) const;
    QVariant valore(const QString &campo) const { return valore(indiceObbligato(campo)); }
    QVariant operator[](int c) const { return valore(c); }
    QVariant operator[](const QString &campo) const { return valore(campo); }
    // A Null reads as empty text, 0, or an invalid date.
    QString testo(int c) const;
    qint64 intero(int c) const;
    double numero(int c) const;
    QDateTime dataOra(int c) const;
    QDate data(int c) const { return dataOra(c).date(); }
    QString testo(const QString &campo) const { return testo(indiceObbligato(campo)); }
    qint64 intero(const QString &campo) const { return intero(indiceObbligato(campo)); }
    double numero(const QString &campo) const { return numero(indiceObbligato(campo)); }
    QDateTime dataOra(const QString &campo) const { return dataOra(indiceObbligato(campo)); }
    QDate data(const QString &campo) const { return data(indiceObbligato(campo)); }
    // The stored bytes of a text (UTF-8) or binary value, without a copy; valid
    // until the next read of this column or the next row.
    const char *byte(int c, int &lunghezza) const;

private:
    friend class Database;
    explicit RigaCorrente(sqlite3_stmt *istruzione) : m_st(istruzione) {}
    int indiceObbligato(const QString &campo) const;
    sqlite3_stmt *m_st;
};

} // namespace db
