# An FTP server on 127.0.0.1 for the updater's tests: serves a folder to one account and
# prints the port it listens on. TLS is required on the control and data connections
# unless the last argument is "chiaro" (a server without encryption). Every command line
# received is written as it came into the log file, so a test can see what was sent in
# clear.
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

radice, utente, password, certificato, chiave, registro = sys.argv[1:7]
in_chiaro = len(sys.argv) > 7 and sys.argv[7] == "chiaro"
logging.disable(logging.CRITICAL)
autorizzazioni = DummyAuthorizer()
autorizzazioni.add_user(utente, password, radice, perm="elr")
Base = FTPHandler if in_chiaro else TLS_FTPHandler


class Gestore(Base):
    def pre_process_command(self, line, cmd, arg):
        with open(registro, "a", encoding="utf-8", errors="replace") as f:
            f.write(line + "\n")
        return super().pre_process_command(line, cmd, arg)


class DatiTLS(TLS_DTPHandler):
    # A client starts the data connection's TLS handshake before it sends RETR; this
    # server would take that early traffic for a closed connection.
    def readable(self):
        return self._ssl_accepting or super().readable()


Gestore.authorizer = autorizzazioni
if not in_chiaro:
    Gestore.certfile = certificato
    Gestore.keyfile = chiave
    Gestore.tls_control_required = True
    Gestore.tls_data_required = True
    Gestore.dtp_handler = DatiTLS
    # Clients resume the control connection's TLS session on the data connection, which
    # needs a session id context.
    Gestore.get_ssl_context().set_session_id(b"brevanto-prova")


# Ends with the test that started it, however the test ends: its standard input is a
# pipe from the test, which reads as closed once the test is gone.
def fine_del_test():
    sys.stdin.buffer.read()
    os._exit(0)


threading.Thread(target=fine_del_test, daemon=True).start()
server = FTPServer(("127.0.0.1", 0), Gestore)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
