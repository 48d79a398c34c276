// Tessary's product name and version numbers, shared by the banner and the
// version resource.
#ifndef TESSARY_RESOURCES_VERSION_H
#define TESSARY_RESOURCES_VERSION_H

#define TESSARY_PRODUCT_NAME "Brellquist Tessary"

#define TESSARY_VERSION_MAJOR 1
#define TESSARY_VERSION_MINOR 0
#define TESSARY_VERSION_PATCH 0
#define TESSARY_VERSION_BUILD 1
#define TESSARY_VERSION_TEXT "1.0.0.1"

#endif  // TESSARY_RESOURCES_VERSION_H
