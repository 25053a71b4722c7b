/*
 * Switches the app's public symbols between export, inside its library, and import elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(QELT_APP_LIBRARY)
#define QELT_APP_EXPORT Q_DECL_EXPORT
#else
#define QELT_APP_EXPORT Q_DECL_IMPORT
#endif
