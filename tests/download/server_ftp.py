# An FTP server on 127.0.0.1 for the updater's tests: serves a folder to one account and
# prints the port it listens on.
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

radice, utente, password = sys.argv[1:4]
logging.disable(logging.CRITICAL)
autorizzazioni = DummyAuthorizer()
autorizzazioni.add_user(utente, password, radice, perm="elr")
FTPHandler.authorizer = autorizzazioni
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
