#include "core/RicercaIncrementale.h"

#include "core/Attendere.h"
#include "core/Eventi.h"
#include "database/Database.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Table and field names go into the SQL text, so only plain names are taken.
const QString &nomeValido(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(nome).hasMatch())
        throw std::invalid_argument("RicercaIncrementale: nome non valido: " + nome.toStdString());
    return nome;
}

// Sets a flag for the life of the object and clears it on every way out.
class Alzata {
public:
    explicit Alzata(bool *f) : m_f(f) { *m_f = true; }
    ~Alzata() { *m_f = false; }

private:
    bool *m_f;
};

} // namespace

RicercaIncrementale::RicercaIncrementale(QComboBox *casella, QComboBox *chiavi, bool *guardia,
                                         Definizione definizione, QObject *parent)
    : QObject(parent), m_casella(casella), m_chiaviBox(chiavi),
      m_guardia(guardia ? guardia : &m_guardiaPropria), m_def(std::move(definizione))
{
    nomeValido(m_def.tabella);
    if (m_def.campoRicerca.isEmpty() && !m_def.campiMostrati.isEmpty())
        m_def.campoRicerca = m_def.campiMostrati.first();
    nomeValido(m_def.campoRicerca);
    if (m_def.campiMostrati.isEmpty())
        m_def.campiMostrati << m_def.campoRicerca;
    for (const QString &c : std::as_const(m_def.campiMostrati))
        nomeValido(c);
    nomeValido(m_def.campoChiave);
    if (m_casella) {
        // The typed text is never completed nor added to the list by the box.
        m_casella->setEditable(true);
        m_casella->setCompleter(nullptr);
        m_casella->setInsertPolicy(QComboBox::NoInsert);
        m_casella->setMaxVisibleItems(8);
    }
    if (m_chiaviBox) {
        // Its text is the key of the record shown, whatever its list holds.
        m_chiaviBox->setEditable(true);
        m_chiaviBox->setCompleter(nullptr);
        m_chiaviBox->setInsertPolicy(QComboBox::NoInsert);
    }
}

QString RicercaIncrementale::sql() const
{
    QString s = QStringLiteral("SELECT ");
    for (const QString &c : m_def.campiMostrati)
        s += c + QStringLiteral(", ");
    const QString ordine = m_def.nome ? QStringLiteral(" COLLATE FOLD") : QString();
    s += m_def.campoChiave + QStringLiteral(" FROM ") + m_def.tabella + QStringLiteral(" WHERE ")
         + m_def.campoRicerca + QStringLiteral(" >= ?") + ordine;
    if (!m_def.condizione.trimmed().isEmpty())
        s += QStringLiteral(" AND (") + m_def.condizione + QLatin1Char(')');
    s += QStringLiteral(" ORDER BY ") + m_def.campoRicerca + ordine + QStringLiteral(" LIMIT 99");
    return s;
}

RicercaIncrementale::Definizione RicercaIncrementale::clienti()
{
    Definizione d;
    d.tabella = QStringLiteral("TabellaContatti");
    d.campoRicerca = QStringLiteral("RagSociale");
    d.nome = true;
    d.vociMinime = 8;
    return d;
}

void RicercaIncrementale::collega()
{
    if (!m_casella)
        return;
    connect(m_casella, &QComboBox::editTextChanged, this, [this](const QString &testo) {
        // Choosing an entry writes its text into the box before the pick is
        // announced; searching then would rebuild the list under the pick.
        const int i = m_casella->currentIndex();
        if (i >= 0 && m_casella->itemText(i) == testo)
            return;
        cerca();
    });
    // Only the user's choice loads: the focus passing through a box that holds an entry's
    // text chooses nothing.
    auto scelta = [this, g = QPointer<RicercaIncrementale>(this)](int posizione) {
        if (g)
            scegliDaUtente(posizione);
    };
    if (m_def.soloDallaLista)
        Eventi::sceltaSoloDallaLista(m_casella, scelta);
    else
        Eventi::sceltaDallElenco(m_casella, scelta);
    m_casella->installEventFilter(this);
}

bool RicercaIncrementale::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The focus coming back from the box's own list is no new visit: searching then
    // would rebuild the list under the entry being chosen.
    if (evento->type() == QEvent::FocusIn && m_casella && oggetto == m_casella
        && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason)
        cerca();
    return QObject::eventFilter(oggetto, evento);
}

void RicercaIncrementale::cerca()
{
    cerca(m_casella ? m_casella->currentText() : QString());
}

void RicercaIncrementale::cerca(const QString &testo)
{
    if (*m_guardia)
        return;
    Alzata alzata(m_guardia);
    try {
        if (m_def.riprovaSeBloccato)
            riprovaSeBloccato([&] { riempiLista(testo); });
        else
            riempiLista(testo);
    } catch (const db::DbError &e) {
        if (m_gestoreErrori)
            m_gestoreErrori(e);
    }
}

void RicercaIncrementale::riempiLista(const QString &testo)
{
    db::Database &database = m_database ? *m_database : db::Database::istanza();
    QVariantList valori{testo};
    valori += m_def.valoriCondizione;
    const int parti = int(m_def.campiMostrati.size());
    m_voci.clear();
    m_chiavi.clear();
    // Run at every keystroke: the statement stays prepared between keys.
    database.scorri(sql(), valori, [&](const db::RigaCorrente &riga) {
        QString voce;
        for (int p = 0; p < parti; ++p) {
            if (p > 0)
                voce += m_def.separatore;
            voce += riga.testo(p);     // a Null part counts as empty
        }
        m_voci << voce;
        m_chiavi << riga.testo(parti);
        return m_voci.size() < 100;
    }, db::Preparazione::Riusata);

    if (m_chiaviBox) {
        m_chiaviBox->blockSignals(true);
        const QString testoChiave = m_chiaviBox->currentText();
        m_chiaviBox->clear();
        m_chiaviBox->addItems(m_chiavi);
        m_chiaviBox->setCurrentIndex(-1);
        m_chiaviBox->setEditText(testoChiave);
        m_chiaviBox->blockSignals(false);
    }
    if (m_casella) {
        QLineEdit *edit = m_casella->lineEdit();
        const int cursore = edit ? edit->cursorPosition() : 0;
        m_casella->clear();
        QStringList lista = m_voci;
        if (!lista.isEmpty())
            while (lista.size() < m_def.vociMinime)
                lista << QString();
        m_casella->addItems(lista);
        m_casella->setCurrentIndex(-1);
        m_casella->setEditText(testo);
        if (edit)
            edit->setCursorPosition(std::min(cursore, int(testo.size())));
    }
}

QString RicercaIncrementale::chiave(int posizione) const
{
    return m_chiavi.value(posizione);
}

QString RicercaIncrementale::scegli(int posizione)
{
    const QString k = chiave(posizione);
    if (m_chiaviBox)
        m_chiaviBox->setEditText(k);
    return k;
}

void RicercaIncrementale::scegliDaUtente(int posizione)
{
    const QString k = scegli(posizione);
    emit scelto(k, posizione);
}

void RicercaIncrementale::impostaCondizione(const QString &condizione, const QVariantList &valori)
{
    m_def.condizione = condizione;
    m_def.valoriCondizione = valori;
}

void RicercaIncrementale::impostaGestoreErrori(std::function<void(const db::DbError &)> gestore)
{
    m_gestoreErrori = std::move(gestore);
}
