#include "platform/Dialoghi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace Dialoghi {

namespace {

QString titoloOPredefinito(const QString &titolo)
{
    return titolo.isEmpty() ? QString::fromLatin1(TitoloPredefinito) : titolo;
}

std::function<QWidget *()> g_sopra;

int g_attesaTasti = 500;
int g_mostrati = 0;

// Keys that reach a box before the user can have read it were typed for the box that
// raised it: the clerk types ahead while the focus moves on. They answer nothing (Space,
// Enter, a button's letter) and are dropped; the box stays up until a key pressed later.
class TastiInAnticipo : public QObject {
public:
    explicit TastiInAnticipo(QWidget *box) : m_box(box)
    {
        m_tempo.start();
        qApp->installEventFilter(this);
    }
    ~TastiInAnticipo() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_box && e->type() == QEvent::Show)
            m_tempo.start();
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && e->type() != QEvent::ShortcutOverride)
            return false;
        if (!m_box || !o->isWidgetType() || static_cast<QWidget *>(o)->window() != m_box)
            return false;
        if (m_tempo.elapsed() >= g_attesaTasti)
            return false;
        e->accept();
        return true;
    }

private:
    QPointer<QWidget> m_box;
    QElapsedTimer m_tempo;
};

class Reale : public Risponditore {
public:
    Risposta messaggio(const Messaggio &m) override
    {
        QMessageBox box(sopra());
        box.setWindowTitle(m.titolo);
        box.setText(m.testo);
        switch (m.icona) {
        case Icona::Nessuna: box.setIcon(QMessageBox::NoIcon); break;
        case Icona::Informazione: box.setIcon(QMessageBox::Information); break;
        case Icona::Avviso: box.setIcon(QMessageBox::Warning); break;
        case Icona::Critico: box.setIcon(QMessageBox::Critical); break;
        case Icona::Domanda: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButton esc = QMessageBox::Ok;
        switch (m.pulsanti) {
        case Pulsanti::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Pulsanti::OkAnnulla:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            esc = QMessageBox::Cancel;
            break;
        case Pulsanti::SiNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            esc = QMessageBox::No;
            break;
        case Pulsanti::SiNoAnnulla:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            esc = QMessageBox::Cancel;
            break;
        }
        box.setEscapeButton(esc);
        if (m.predefinita) {
            switch (*m.predefinita) {
            case Risposta::Ok: box.setDefaultButton(QMessageBox::Ok); break;
            case Risposta::Si: box.setDefaultButton(QMessageBox::Yes); break;
            case Risposta::No: box.setDefaultButton(QMessageBox::No); break;
            case Risposta::Annulla: box.setDefaultButton(QMessageBox::Cancel); break;
            }
        }
        const TastiInAnticipo anticipo(&box);
        const int r = box.exec();
        switch (r) {
        case QMessageBox::Ok: return Risposta::Ok;
        case QMessageBox::Yes: return Risposta::Si;
        case QMessageBox::No: return Risposta::No;
        case QMessageBox::Cancel: return Risposta::Annulla;
        default: break;
        }
        // Closed by the title bar: the escape answer.
        return esc == QMessageBox::No ? Risposta::No
             : esc == QMessageBox::Cancel ? Risposta::Annulla : Risposta::Ok;
    }

    RispostaInput input(const RichiestaInput &r) override
    {
        bool ok = false;
        const QString testo = QInputDialog::getText(sopra(), r.titolo, r.domanda,
                                                    QLineEdit::Normal, r.predefinito, &ok);
        return ok ? RispostaInput{testo, true} : RispostaInput{};
    }

    QString scegliFile(const RichiestaFile &r) override
    {
        return r.modo == ModoFile::Apri
            ? QFileDialog::getOpenFileName(sopra(), r.titolo, r.cartella, r.filtro)
            : QFileDialog::getSaveFileName(sopra(), r.titolo, r.cartella, r.filtro);
    }

    QString scegliCartella(const RichiestaCartella &r) override
    {
        return QFileDialog::getExistingDirectory(sopra(), r.titolo, r.cartella);
    }

    SceltaStampa stampa(const RichiestaStampa &r) override
    {
        return {r.voluta, r.stampante, r.filePdf};
    }
};

Reale &reale()
{
    static Reale r;
    return r;
}

Risponditore *g_risponditore = nullptr;

} // namespace

QWidget *sopra()
{
    if (g_sopra)
        if (QWidget *w = g_sopra())
            return w;
    return QApplication::activeWindow();
}

Risponditore *impostaRisponditore(Risponditore *r)
{
    Risponditore *prima = g_risponditore;
    g_risponditore = r;
    return prima;
}

Risponditore *risponditore()
{
    return g_risponditore ? g_risponditore : &reale();
}

Risposta messaggio(const QString &testo, Icona icona, Pulsanti pulsanti, const QString &titolo)
{
    ++g_mostrati;
    return risponditore()->messaggio({testo, titoloOPredefinito(titolo), icona, pulsanti});
}

Risposta messaggio(const QString &testo, Icona icona, Pulsanti pulsanti, Risposta predefinita)
{
    ++g_mostrati;
    return risponditore()->messaggio({testo, titoloOPredefinito({}), icona, pulsanti, predefinita});
}

bool chiedi(const QString &testo, const QString &titolo)
{
    return messaggio(testo, Icona::Domanda, Pulsanti::SiNo, titolo) == Risposta::Si;
}

int attesaTasti(int millisecondi)
{
    const int prima = g_attesaTasti;
    g_attesaTasti = millisecondi;
    return prima;
}

int mostrati() { return g_mostrati; }

void impostaSopra(std::function<QWidget *()> sopraDi) { g_sopra = std::move(sopraDi); }

RispostaInput input(const QString &domanda, const QString &titolo, const QString &predefinito)
{
    ++g_mostrati;
    return risponditore()->input({domanda, titoloOPredefinito(titolo), predefinito});
}

QString scegliFile(ModoFile modo, const QString &titolo, const QString &cartella,
                   const QString &filtro)
{
    return risponditore()->scegliFile({modo, titolo, cartella, filtro});
}

QString scegliCartella(const QString &titolo, const QString &cartella)
{
    return risponditore()->scegliCartella({titolo, cartella});
}

SceltaStampa stampa(const RichiestaStampa &r)
{
    return risponditore()->stampa(r);
}

QString nome(Icona i)
{
    switch (i) {
    case Icona::Nessuna: return QStringLiteral("nessuna");
    case Icona::Informazione: return QStringLiteral("informazione");
    case Icona::Avviso: return QStringLiteral("avviso");
    case Icona::Critico: return QStringLiteral("critico");
    case Icona::Domanda: return QStringLiteral("domanda");
    }
    return {};
}

QString nome(Pulsanti p)
{
    switch (p) {
    case Pulsanti::Ok: return QStringLiteral("OK");
    case Pulsanti::OkAnnulla: return QStringLiteral("OK/Annulla");
    case Pulsanti::SiNo: return QStringLiteral("Si/No");
    case Pulsanti::SiNoAnnulla: return QStringLiteral("Si/No/Annulla");
    }
    return {};
}

QString nome(Risposta r)
{
    switch (r) {
    case Risposta::Ok: return QStringLiteral("OK");
    case Risposta::Annulla: return QStringLiteral("Annulla");
    case Risposta::Si: return QStringLiteral("Si");
    case Risposta::No: return QStringLiteral("No");
    }
    return {};
}

} // namespace Dialoghi
