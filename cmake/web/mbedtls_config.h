// Mbed TLS for the web build: MD5, SHA-1 with HMAC and PBKDF2, AES-256-CBC with PKCS#7 padding
// and Base64, nothing else (no network, no file access, no entropy sources).
#pragma once

#define MBEDTLS_CIPHER_MODE_CBC
#define MBEDTLS_CIPHER_PADDING_PKCS7

#define MBEDTLS_AES_C
#define MBEDTLS_ASN1_PARSE_C
#define MBEDTLS_BASE64_C
#define MBEDTLS_CIPHER_C
#define MBEDTLS_MD_C
#define MBEDTLS_MD5_C
#define MBEDTLS_OID_C
#define MBEDTLS_PKCS5_C
#define MBEDTLS_PLATFORM_C
#define MBEDTLS_SHA1_C

#include "mbedtls/check_config.h"
