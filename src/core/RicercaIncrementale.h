#pragma once
// The type-ahead search box: an editable combo box that, while the user types,
// lists the stored values at or after the typed text, and a hidden combo box
// beside it whose list holds, at the same positions, the key of each entry.
//
// Each keystroke runs one indexed query (ORDER BY the field, LIMIT 99): the
// search field needs an index in the order the search uses, or every keystroke
// scans the table.

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace db { class Database; class DbError; }

class RicercaIncrementale : public QObject {
    Q_OBJECT

public:
    struct Definizione {
        QString tabella;              // e.g. "TabellaContatti"
        QString campoRicerca;         // compared with the typed text, and the order
        QStringList campiMostrati;    // parts of an entry; empty: the search field
        QString separatore = " - ";   // between the parts of an entry
        QString campoChiave = "Indice";
        QString condizione;           // extra condition ANDed in, with ? placeholders
        QVariantList valoriCondizione;
        int vociMinime = 8;           // empty entries pad a non-empty list to this
        bool riprovaSeBloccato = true; // a locked database: busy notice and retry
        // A name (a customer's): compared and ordered without case as Unicode folds it
        // (COLLATE FOLD), through the field's name index.
        bool nome = false;
        // Only an entry picked from the list chooses: a text typed whole and left does not
        // (Eventi::sceltaSoloDallaLista).
        bool soloDallaLista = false;
    };
    // The customers by name ("TabellaContatti", "RagSociale"), as every sheet searches them.
    static Definizione clienti();

    // casella: the search box; chiavi: the hidden key box (may be null, and may
    // be shared by several searches of a window); guardia: the window's flag
    // that stops every search while the window fills its boxes (may be null:
    // then the search keeps a flag of its own).
    RicercaIncrementale(QComboBox *casella, QComboBox *chiavi, bool *guardia,
                        Definizione definizione, QObject *parent = nullptr);

    // Connects the box: a change of its text and the focus entering it run the
    // search; choosing an entry runs scegli() and emits scelto().
    void collega();

    // The search on the box's text. Does nothing while the guard is set; sets it
    // for its own run. Other errors than a lock go to the error handler (none:
    // silently dropped), the lists staying as far as they were filled.
    void cerca();
    // The same on a given text (the box keeps the text it has).
    void cerca(const QString &testo);

    // Pick of the entry at a position: the hidden box's text becomes its key
    // ("" for a padding entry or a position outside the list). Returns the key.
    QString scegli(int posizione);

    // The lists of the last search: entries as shown, keys (no padding).
    QStringList voci() const { return m_voci; }
    QStringList chiavi() const { return m_chiavi; }
    QString chiave(int posizione) const;

    // Changes the extra condition (a filter that depends on the record shown).
    void impostaCondizione(const QString &condizione, const QVariantList &valori);
    // Called with any database error but a handled lock (e.g. to show it).
    void impostaGestoreErrori(std::function<void(const db::DbError &)> gestore);
    // The database used (default: the process connection).
    void impostaDatabase(db::Database *database) { m_database = database; }

    QComboBox *casella() const { return m_casella; }
    QComboBox *caselleChiavi() const { return m_chiaviBox; }
    bool guardia() const { return *m_guardia; }

    // The query each search runs (its one value: the typed text).
    QString sql() const;

signals:
    // After a pick by the user: the key of the chosen entry and its position.
    void scelto(const QString &chiave, int posizione);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void riempiLista(const QString &testo);
    void scegliDaUtente(int posizione);

    QPointer<QComboBox> m_casella;
    QPointer<QComboBox> m_chiaviBox;
    bool m_guardiaPropria = false;
    bool *m_guardia;
    Definizione m_def;
    QStringList m_voci;
    QStringList m_chiavi;
    db::Database *m_database = nullptr;
    std::function<void(const db::DbError &)> m_gestoreErrori;
};
