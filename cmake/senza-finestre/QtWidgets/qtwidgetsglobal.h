// Stands first on the include path of the libraries that hold no window code (the
// database and the record layer): every QtWidgets header includes this file, so
// including any of them there stops the build here.
#error "QtWidgets non si usa qui: questa libreria non dipende dalle finestre"
