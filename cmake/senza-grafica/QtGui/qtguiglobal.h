// Stands first on the include path of the libraries that hold no window code (the
// database and the record layer): every QtGui header includes this file, so including
// any of them there stops the build here.
#error "QtGui non si usa qui: questo codice non dipende dalla grafica"
