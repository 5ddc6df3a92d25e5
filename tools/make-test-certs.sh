#!/bin/sh
# Builds the certificates the tests and the demo use, into the folder given as $1:
#   ca.pem                      the test CA the client is told to trust
#   server.pem/.key             "localhost" (SAN localhost, 127.0.0.1), signed by the CA
#   untrusted-ca.pem            a second CA nobody trusts
#   untrusted.pem/.key          "localhost", signed by the untrusted CA
#   wrongname.pem/.key          "wronghost.invalid", signed by the CA
#   expired.pem/.key            "localhost", valid only during 2000
#   notyetvalid.pem/.key        "localhost", valid only from 2045
#   selfsigned.pem/.key         "localhost", signed by itself
#   otherdomain.pem/.key        common name "app.example.org", SAN localhost, signed by the CA
#   rsa.pem/.key                "localhost" with an RSA key, signed by the CA (for the suites
#                               that need RSA key exchange)
# Every leaf from the CA carries fixed validity dates (2020-2049) so that a test can place the
# client's clock inside or outside them.
set -eu

out=$1
openssl=${OPENSSL:-openssl}
work="$out/work"
rm -rf "$work"
mkdir -p "$out" "$work/newcerts"
: >"$work/index.txt"
echo 1000 >"$work/serial"

cat >"$work/openssl.cnf" <<EOF
[ ca ]
default_ca = testca

[ testca ]
dir = $work
database = $work/index.txt
new_certs_dir = $work/newcerts
serial = $work/serial
default_md = sha256
policy = anything
unique_subject = no
email_in_dn = no
copy_extensions = none

[ anything ]
commonName = supplied

[ req ]
distinguished_name = dn
prompt = no

[ dn ]
CN = unused

[ ca_ext ]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash

[ server_ext ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = \$ENV::JV_SAN

[ selfsigned_ext ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment, keyCertSign
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
subjectAltName = DNS:localhost, IP:127.0.0.1
EOF
export OPENSSL_CONF="$work/openssl.cnf"
JV_SAN=DNS:localhost
export JV_SAN

# newkey NAME [rsa]
newkey() {
    if [ "${2:-ec}" = rsa ]; then
        "$openssl" genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$out/$1.key" 2>/dev/null
    else
        "$openssl" genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$out/$1.key" 2>/dev/null
    fi
}

# makeca NAME CN
makeca() {
    newkey "$1"
    "$openssl" req -x509 -new -key "$out/$1.key" -subj "/CN=$2" -days 10950 \
        -config "$work/openssl.cnf" -extensions ca_ext -out "$out/$1.pem"
}

# leaf NAME CN SAN START END [CA [rsa]]
leaf() {
    newkey "$1" "${7:-ec}"
    "$openssl" req -new -key "$out/$1.key" -subj "/CN=$2" -config "$work/openssl.cnf" \
        -out "$work/$1.csr"
    ca=${6:-ca}
    JV_SAN=$3 "$openssl" ca -batch -notext -config "$work/openssl.cnf" -extensions server_ext \
        -cert "$out/$ca.pem" -keyfile "$out/$ca.key" -startdate "$4" -enddate "$5" \
        -in "$work/$1.csr" -out "$out/$1.pem" 2>/dev/null
}

from=20200101000000Z
until=20491231235959Z
local_san="DNS:localhost, IP:127.0.0.1"

makeca ca "Jolvane Test CA"
makeca untrusted-ca "Untrusted Test CA"
leaf server localhost "$local_san" $from $until
leaf untrusted localhost "$local_san" $from $until untrusted-ca
leaf wrongname wronghost.invalid "DNS:wronghost.invalid" $from $until
leaf expired localhost "$local_san" 20000101000000Z 20001231235959Z
leaf notyetvalid localhost "$local_san" 20450101000000Z $until
leaf otherdomain app.example.org "$local_san" $from $until
leaf rsa localhost "$local_san" $from $until ca rsa

newkey selfsigned
"$openssl" req -x509 -new -key "$out/selfsigned.key" -subj "/CN=localhost" -days 10950 \
    -config "$work/openssl.cnf" -extensions selfsigned_ext -out "$out/selfsigned.pem"

rm -rf "$work"
touch "$out/stamp"
