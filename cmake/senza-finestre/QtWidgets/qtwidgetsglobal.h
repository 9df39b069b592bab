// Stands first on the include path of the code that holds no window: the database,
// the record layer and the data modules. Every QtWidgets header includes this file, so
// including any of them there stops the build here.
#error "QtWidgets non si usa qui: questo codice non dipende dalle finestre"
