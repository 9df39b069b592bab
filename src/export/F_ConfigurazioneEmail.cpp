/*
 * Shows the stored e-mail account in boxes and writes it back when the window closes. CaricaDati
 * keeps the account both as stored and as the boxes read it; SalvaDati reads the boxes again
 * through dalleCaselle and passes all three versions to the save. The password travels in its
 * protected form and is protected anew only when the user has changed it. A successful save also
 * refreshes the credentials in Globali, and m_salvato keeps the unload from saving a second time.
 */
#include "export/F_ConfigurazioneEmail.h"
#include "ui_F_ConfigurazioneEmail.h"

#include "core/Archivio.h"
#include "core/ControlliCampi.h"
#include "core/Globali.h"
#include "core/RegistraScheda.h"
#include "core/SegretoProtetto.h"
#include "platform/Dialoghi.h"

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
    std::optional<QString> chiaro;
    // The account and the password are both read before any box is touched, so a failed read
    // leaves the boxes and the members for the shown state as they were.
    if (!Archivio::tenta([&] {
            m_caricato = email::leggiAccount(Archivio::apri());
            chiaro = email::passwordInChiaro(m_caricato, Archivio::apri().percorso());
        }))
        return;
    ui->NomeUtenteEmail->setText(m_caricato.nomeUtente);
    // A password that cannot be read here stays as stored, and the window says so.
    ui->PasswordEmail->setText(chiaro.value_or(QString()));
    ui->AvvisoPassword->setText(QString::fromLatin1(email::MessaggioPasswordIlleggibile));
    ui->AvvisoPassword->setVisible(!chiaro);
    // Must come before dalleCaselle is called below: with no shown password recorded, the text
    // just put in the box would be taken for a newly typed one and protected again.
    m_passwordMostrata = chiaro;
    ui->ServerSmtp->setText(m_caricato.server);
    ui->Porta->setText(m_caricato.porta);
    // Anything but "TLS", in whatever case, selects the first entry, and reading the boxes then
    // returns that entry's own text.
    ui->Sicurezza->setCurrentIndex(m_caricato.sicurezza.compare(QStringLiteral("TLS"), Qt::CaseInsensitive) == 0 ? 1 : 0);
    ui->Mittente->setText(m_caricato.mittente);
    // Taken through the same trimming and combo box as the later save, so a stored server with a
    // trailing blank does not look like a change made by the user. The password branch is not
    // entered here, which is what the dereference relies on.
    m_mostrato = *dalleCaselle(m_caricato);
}

// Returns nothing when a new password cannot be protected or stored, after telling the user.
// Opening the archive can fail as well, so SalvaDati calls this inside Archivio::tenta.
std::optional<email::Account> F_ConfigurazioneEmail::dalleCaselle(const email::Account &caricato) const
{
    email::Account a;
    a.nomeUtente = ui->NomeUtenteEmail->text();
    a.password = caricato.password;
    const QString testo = ui->PasswordEmail->text();
    // Unreadable here, the box was shown empty: only a password typed into it replaces the stored one.
    if (m_passwordMostrata ? testo != *m_passwordMostrata : !testo.isEmpty()) {
        const auto protetta = SegretoProtetto::proteggi(testo, Archivio::apri().percorso());
        if (!protetta) {
            Dialoghi::messaggio(QStringLiteral("IMPOSSIBILE PROTEGGERE LA PASSWORD: NULLA E' STATO REGISTRATO"),
                                Dialoghi::Icona::Critico);
            return std::nullopt;
        }
        // The protected text is measured, not the typed one, because that is what goes into the
        // field.
        if (core::testoTroppoLungo(QStringLiteral("Configurazioni"), QStringLiteral("PasswordEmail"), *protetta)) {
            Dialoghi::messaggio(QStringLiteral("LA PASSWORD E' TROPPO LUNGA: NULLA E' STATO REGISTRATO"), Dialoghi::Icona::Critico);
            return std::nullopt;
        }
        a.password = *protetta;
    }
    a.server = ui->ServerSmtp->text().trimmed();
    a.porta = ui->Porta->text().trimmed();
    a.sicurezza = ui->Sicurezza->currentText();
    a.mittente = ui->Mittente->text().trimmed();
    return a;
}

bool F_ConfigurazioneEmail::SalvaDati()
{
    if (!core::controllaCampi({{ui->NomeUtenteEmail, QStringLiteral("Configurazioni"), QStringLiteral("NomeUtenteEmail")}}))
        return false;
    // The server's settings are saved values: one too long for them would not be stored.
    const QString variabili = QStringLiteral("Variabili");
    // Measured after trimming, as dalleCaselle stores it: blanks at the ends do not count towards
    // the width.
    for (QLineEdit *casella : {ui->ServerSmtp, ui->Mittente})
        if (const auto e = core::testoTroppoLungo(variabili, QStringLiteral("ValoreStringa"), casella->text().trimmed())) {
            core::avvisaTroppoLungo(casella, {casella->objectName(), variabili, core::etichettaCasella(casella), e.larghezza});
            return false;
        }
    std::optional<email::Account> ora;
    // Two separate failures stop here: an archive error, and a password refused by dalleCaselle,
    // which leaves ora empty.
    if (!Archivio::tenta([&] { ora = dalleCaselle(m_caricato); }) || !ora)
        return false;
    const email::AccountDaSalvare daSalvare{m_caricato, m_mostrato, *ora};
    const core::FineRegistrazione fine = core::registraFondendo(
        [&](const core::Scelte &scelte) { return email::salvaAccount(Archivio::apri(), daSalvare, scelte); },
        core::nomiDescritti(QStringLiteral("LA CONFIGURAZIONE EMAIL"), {}, email::tracciatoAccount()));
    if (!fine.salvato || fine.fermata)
        return false;
    // The sign-on takes the account as stored now, another workstation's changes included.
    email::Account registrato;
    std::optional<QString> chiaro;
    // If this second read fails the save still stands and true is returned; the credentials in
    // Globali keep their earlier values. A password that cannot be read goes in as an empty text.
    if (Archivio::tenta([&] {
            registrato = email::leggiAccount(Archivio::apri());
            chiaro = email::passwordInChiaro(registrato, Archivio::apri().percorso());
        })) {
        Globali::CredenzialiEmail.NomeUtenteEmail = registrato.nomeUtente;
        Globali::CredenzialiEmail.PasswordEmail = chiaro.value_or(QString());
    }
    return true;
}

void F_ConfigurazioneEmail::Command1_Click()
{
    // A value that cannot be stored keeps the window open, so nothing typed is lost.
    if (!SalvaDati())
        return;
    // Set before the unload, since Form_Unload would otherwise save once more.
    m_salvato = true;
    Finestre::scarica(this);
}

void F_ConfigurazioneEmail::Form_Unload()
{
    // Covers a window unloaded by another way than Command1_Click.
    if (!m_salvato)
        SalvaDati();
}
