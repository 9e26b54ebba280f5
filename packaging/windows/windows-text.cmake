# Copies the UTF-8 text file FROM to TO for Notepad (cmake -DFROM=... -DTO=... -P): Windows line
# ends, and a byte-order mark in front, without which Notepad may read the text in the ANSI code
# page and show "›" as "â€º".
file(READ ${FROM} text)
string(ASCII 239 187 191 byte_order_mark)
string(REGEX REPLACE "^${byte_order_mark}" "" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TO} "${byte_order_mark}${text}")
