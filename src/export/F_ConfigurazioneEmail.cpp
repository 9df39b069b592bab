#include "export/F_ConfigurazioneEmail.h"
#include "ui_F_ConfigurazioneEmail.h"

#include "core/Archivio.h"
#include "core/ControlliCampi.h"
#include "core/Globali.h"
#include "core/SegretoProtetto.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"

namespace {

const QString Chiave = QStringLiteral("F_ConfigurazioneEmail_");

} // namespace

F_ConfigurazioneEmail::F_ConfigurazioneEmail(QWidget *parent)
    : Finestra(parent), ui(std::make_unique<Ui::F_ConfigurazioneEmail>())
{
    ui->setupUi(this);
    // Every typed character of the password shows as "#".
    ui->PasswordEmail->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    connect(ui->Command1, &QPushButton::clicked, this, &F_ConfigurazioneEmail::Command1_Click);
}

F_ConfigurazioneEmail::~F_ConfigurazioneEmail() = default;

void F_ConfigurazioneEmail::Form_Load() { CaricaDati(); }

void F_ConfigurazioneEmail::CaricaDati()
{
    Archivio::tenta([&] {
        const db::Risultato r = Archivio::apri().query(
            QStringLiteral("SELECT NomeUtenteEmail, PasswordEmail FROM Configurazioni ORDER BY Indice LIMIT 1"));
        if (r.vuoto())
            return;
        ui->NomeUtenteEmail->setText(r.prima().testo(QStringLiteral("NomeUtenteEmail")));
        const auto chiaro = SegretoProtetto::svela(r.prima().testo(QStringLiteral("PasswordEmail")),
                                                   Archivio::apri().percorso());
        ui->PasswordEmail->setText(chiaro.value_or(QString()));
    });
    ui->ServerSmtp->setText(LeggiVariabileTesto(Chiave + QStringLiteral("Server")));
    ui->Porta->setText(LeggiVariabileTesto(Chiave + QStringLiteral("Porta")));
    ui->Sicurezza->setCurrentIndex(
        LeggiVariabileTesto(Chiave + QStringLiteral("Sicurezza")).compare(QStringLiteral("TLS"), Qt::CaseInsensitive) == 0 ? 1 : 0);
    ui->Mittente->setText(LeggiVariabileTesto(Chiave + QStringLiteral("Mittente")));
}

bool F_ConfigurazioneEmail::SalvaDati()
{
    if (!core::controllaCampi({{ui->NomeUtenteEmail, QStringLiteral("Configurazioni"), QStringLiteral("NomeUtenteEmail")}}))
        return false;
    const QString nome = ui->NomeUtenteEmail->text();
    const QString password = ui->PasswordEmail->text();
    bool riuscito = false;
    Archivio::tenta([&] {
        db::Database &d = Archivio::apri();
        const auto protetta = SegretoProtetto::proteggi(password, d.percorso());
        if (!protetta) {
            Dialoghi::messaggio(QStringLiteral("IMPOSSIBILE PROTEGGERE LA PASSWORD: NULLA E' STATO REGISTRATO"),
                                Dialoghi::Icona::Critico);
            return;
        }
        if (const auto e = core::testoTroppoLungo(QStringLiteral("Configurazioni"), QStringLiteral("PasswordEmail"), *protetta)) {
            Dialoghi::messaggio(QStringLiteral("LA PASSWORD E' TROPPO LUNGA: NULLA E' STATO REGISTRATO"), Dialoghi::Icona::Critico);
            return;
        }
        db::Transazione t(d, true);
        const QVariant indice = d.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
        const db::Campi campi{{QStringLiteral("NomeUtenteEmail"), nome}, {QStringLiteral("PasswordEmail"), *protetta}};
        if (indice.isValid())
            d.aggiorna(QStringLiteral("Configurazioni"), QStringLiteral("Indice"), indice, campi);
        else
            d.inserisci(QStringLiteral("Configurazioni"), campi);
        t.conferma();
        riuscito = true;
    });
    if (!riuscito)
        return false;
    Globali::CredenzialiEmail.NomeUtenteEmail = nome;
    Globali::CredenzialiEmail.PasswordEmail = password;
    SalvaVariabileTesto(Chiave + QStringLiteral("Server"), ui->ServerSmtp->text().trimmed());
    SalvaVariabileTesto(Chiave + QStringLiteral("Porta"), ui->Porta->text().trimmed());
    SalvaVariabileTesto(Chiave + QStringLiteral("Sicurezza"), ui->Sicurezza->currentText());
    SalvaVariabileTesto(Chiave + QStringLiteral("Mittente"), ui->Mittente->text().trimmed());
    return true;
}

void F_ConfigurazioneEmail::Command1_Click()
{
    // A value that cannot be stored keeps the window open, so nothing typed is lost.
    if (!SalvaDati())
        return;
    m_salvato = true;
    Finestre::scarica(this);
}

void F_ConfigurazioneEmail::Form_Unload()
{
    if (!m_salvato)
        SalvaDati();
}
