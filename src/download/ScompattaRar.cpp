/*
 * Unpacks an update into a temporary folder and copies it over the program folder, once per
 * dialog, after the first show event. The copy runs only when the extraction succeeded, while the
 * program is started again in either case. The dialog closes with accept() even on failure, so the
 * result has to be read from riuscito().
 */
#include "download/ScompattaRar.h"
#include "ui_ScompattaRar.h"

#include "download/Installazione.h"
#include "platform/Dialoghi.h"

#include <QTimer>

ScompattaRar::ScompattaRar(Lavoro lavoro, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ScompattaRar>()), m_lavoro(std::move(lavoro))
{
    ui->setupUi(this);
    setModal(true);
}

ScompattaRar::~ScompattaRar() = default;

void ScompattaRar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_avviato)
        return;
    m_avviato = true;
    // Queued so that the show event has returned before the work begins.
    QTimer::singleShot(0, this, [this] {
        Form_Activate();
        accept();
    });
}

bool ScompattaRar::Form_Activate()
{
    ui->ProgressBar1->setMaximum(100);
    ui->ProgressBar1->setValue(0);
    download::preparaCartella(m_lavoro.cartellaTmp);
    QString errore;
    bool estratto;
    // A password of blanks counts as none. Only the branch without one moves the bar.
    if (m_lavoro.password.trimmed().isEmpty())
        estratto = download::estrai(m_lavoro.pacchetto, m_lavoro.cartellaTmp,
                                    [this](int v) { ui->ProgressBar1->setValue(v); }, &errore);
    else
        estratto = download::estraiConPassword(m_lavoro.pacchetto, m_lavoro.cartellaTmp, m_lavoro.password, &errore);
    // A damaged package or a copy that fails leaves the program as it was.
    m_riuscito = estratto && download::copiaTutti(m_lavoro.cartellaTmp, m_lavoro.cartellaProgramma, &errore);
    if (!m_riuscito)
        Dialoghi::messaggio(QStringLiteral("AGGIORNAMENTO NON POSSIBILE"));
    download::avviaProgramma(m_lavoro.eseguibile);
    return m_riuscito;
}
