#pragma once
// Read-only access to a Jet database written by another program (the invoicing
// program's settings and customers). Nothing else sees the library underneath.
//
//     ArchivioJet jet;
//     if (!jet.apri(percorso)) return fallisci(jet.errore());
//     jet.righe("CliFor", [&](const RigaJet &r) { nomi << r.valore("ragsociale").toString(); return true; });

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// One row: values by field name, the name matched without regard to case. A Null
// field gives a null QVariant; text (memo included) a QString, numbers qint64 or
// double.
class RigaJet {
public:
    bool contiene(const QString &campo) const;
    QVariant valore(const QString &campo) const;   // null when the field is missing
    QStringList campi() const;

    QList<QPair<QString, QVariant>> valori;
};

class ArchivioJet {
public:
    // Values longer than `lunghezzaMassima` bytes (as UTF-8) cannot be read whole: the
    // table is refused rather than a value cut.
    explicit ArchivioJet(int lunghezzaMassima = 65536);
    ~ArchivioJet();
    ArchivioJet(const ArchivioJet &) = delete;
    ArchivioJet &operator=(const ArchivioJet &) = delete;

    // Opens the file read-only; false with errore() when it is missing or no Jet file.
    bool apri(const QString &file);
    void chiudi();

    // Every row of the table in the file's order; perRiga returns false to stop.
    // False with errore() when the table is missing.
    bool righe(const QString &tabella, const std::function<bool(const RigaJet &)> &perRiga);

    QString errore() const { return m_errore; }

private:
    struct Dati;
    int m_lunghezzaMassima;
    std::unique_ptr<Dati> d;
    QString m_errore;
};
