#pragma once
// The updater's window: checks the maker's server for a newer version, downloads the
// package and installs it.

#include "download/Impostazioni.h"

#include <QString>
#include <QWidget>
#include <memory>

class QTimer;
class Trasferimento;
namespace Ui { class Downloads; }

class Downloads : public QWidget {
    Q_OBJECT
public:
    // `cartella`: the folder Download runs from (the shared folder), where Programma.inf,
    // Download.ini, the description copy and the package lie.
    explicit Downloads(const QString &cartella, QWidget *parent = nullptr);
    ~Downloads() override;

    static inline const QString VersioneDownload = QStringLiteral("1.8.1");

    void Form_Activate();
    void LeggiAggiornamento_Click();
    void btnStartDL_Click();
    void Timer1_Timer();
    void Link_Click();
    void Command1_Click();

    // Read by the tests.
    QString cartellaProgramma() const { return m_cartellaProgramma; }
    QString nomeProgramma() const { return m_nomeProgramma; }
    bool letturaInCorso() const { return m_letturaInCorso; }

signals:
    // The check has shown its outcome.
    void verificaConclusa();

protected:
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    enum class Fase { Nessuna, Descrizione, Firma, Pacchetto };
    // The description and its signature are small; more than this is not one.
    static constexpr qint64 LimiteDescrizione = 64 * 1024;
    static constexpr qint64 LimiteFirma = 4 * 1024;

    void trasferimentoConcluso(bool riuscito, int errore, const QString &causa);
    void scaricaDaFtp(const QString &nome, const QString &destinazione, qint64 limite);
    QString nomeServerFtp() const;
    // False, with the message and the end of the program, when the program folder cannot
    // receive the update.
    bool cartellaProgrammaValida();
    void concludiVerifica();
    void installa();
    void installaPacchettoCompresso();
    void avviaInstallatore();
    void pulizia();
    QString file(const QString &nome) const;
    qint64 indiceUltimoByte() const { return m_ricevuti - 1; }

    std::unique_ptr<Ui::Downloads> ui;
    QString m_cartella;
    QString m_cartellaTmp;
    download::Impostazioni m_impostazioni;
    Trasferimento *m_trasferimento = nullptr;
    QTimer *m_timer = nullptr;
    Fase m_fase = Fase::Nessuna;

    bool m_letturaInCorso = false;
    bool m_primaVerifica = false;
    bool m_uscitaConfermata = false;
    bool m_descrizioneVerificata = false;
    QString m_nomeProgramma, m_versioneInstallata, m_cartellaProgramma;
    QString m_versioneOnLine, m_fileAggiornamento, m_compressione, m_passwordArchivio, m_sha256;
    double m_dimensioneAggiornamento = 0;
    QString m_fileDestinazione;
    qint64 m_ricevuti = 0;
    qint64 m_ultimoIstante = 0;
    qint64 m_ultimoIndice = 0;
};
