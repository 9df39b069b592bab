# An SMTP server on 127.0.0.1 for the e-mail tests: STARTTLS required, then a sign-on.
# Writes each accepted message into a folder, notes each sign-on, prints its port.
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

certificato, chiave, cartella, utente, password, rifiutato = sys.argv[1:7]
# "chiaro": a server that offers no encryption at all.
in_chiaro = len(sys.argv) > 7 and sys.argv[7] == "chiaro"


class Gestore:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address == rifiutato:
            return "550 destinatario sconosciuto"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        n = len([f for f in os.listdir(cartella) if f.endswith(".eml")])
        nome = os.path.join(cartella, "%03d" % n)
        with open(nome + ".tmp", "wb") as f:
            f.write(b"X-Destinatari: " + ",".join(envelope.rcpt_tos).encode() + b"\r\n")
            f.write(envelope.original_content)
        os.rename(nome + ".tmp", nome + ".eml")
        return "250 OK"


def autentica(server, session, envelope, mechanism, dati):
    with open(os.path.join(cartella, "tentativi.txt"), "a") as f:
        f.write("1\n")
    riuscito = isinstance(dati, LoginPassword) and dati.login == utente.encode() and dati.password == password.encode()
    if riuscito:
        with open(os.path.join(cartella, "accessi.txt"), "a") as f:
            f.write("1\n")
    # handled=False: a refusal is answered with 535, not left unanswered.
    return AuthResult(success=riuscito, handled=False)


contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
contesto.load_cert_chain(certificato, chiave)
s = socket.socket()
s.bind(("127.0.0.1", 0))
porta = s.getsockname()[1]
s.close()
if in_chiaro:
    controller = Controller(Gestore(), hostname="127.0.0.1", port=porta, authenticator=autentica,
                            auth_required=True, auth_require_tls=False)
else:
    controller = Controller(Gestore(), hostname="127.0.0.1", port=porta, tls_context=contesto,
                            require_starttls=True, authenticator=autentica, auth_required=True,
                            auth_require_tls=True)
controller.start()
print(porta, flush=True)
threading.Event().wait()
