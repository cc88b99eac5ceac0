#!/usr/bin/env bash
# The README's recipes, run as a sysop would copy them.
#   recipes_test.sh cron KALDRA SOURCE-FOLDER     the cron line of the README, as written, on a
#                                                 Unix board whose compile is a stand-in
#   recipes_test.sh systemd KALDRA SOURCE-FOLDER  the units of packaging/systemd/ pass
#                                                 systemd-analyze verify (skipped without it)
# Ends with 77 when what it needs is missing (ctest counts it as skipped).
set -euo pipefail
mode=$1
kaldra=$2
source=$3
scratch=$(mktemp -d)
[[ -n ${KEEP_SCRATCH:-} ]] || trap 'rm -rf "$scratch"' EXIT  # KEEP_SCRATCH=1 keeps it
fail() { echo "FAIL: $*"; exit 1; }

cron_recipe() {
  # The crontab line of the README: five time fields, then the command that cron hands to sh.
  local line
  line=$(grep -m 1 -E '^    \*/15 ' "$source/README.md") || fail "README.md has no */15 cron line"
  local command
  command=$(sed -E 's/^ *([^ ]+ +){5}//' <<<"$line")
  grep -qF 'cd /var/max/etc && /usr/bin/kaldra ' <<<"$command" ||
    fail "the cron line does not start in /var/max/etc with /usr/bin/kaldra: $command"
  # The same line on a board in the scratch folder, with the kaldra of this build.
  local board=$scratch/var/max/etc
  command=${command//\/var\/max\/etc/$board}
  command=${command//\/usr\/bin\/kaldra/$kaldra}

  mkdir -p "$board" "$scratch/var/max/bin" "$scratch/var/max/log"  # as in the Maximus tree
  cp "$source"/examples/unix/* "$board/"
  # The board's compiler: counts its runs and speaks as SILT does when all is well.
  cat >"$scratch/var/max/bin/silt" <<EOF
#!/bin/sh
[ "\$*" = "etc/max -am -u" ] || { echo "Error: called with \$*"; exit 1; }
[ -f etc/MSGAREA.PRO ] || { echo "Fatal: no etc/MSGAREA.PRO in \$(pwd)"; exit 1; }
echo run >>"$scratch/compiles"
echo "Compiling message areas"
EOF
  chmod 755 "$scratch/var/max/bin/silt"
  chmod 755 "$scratch" "$scratch/var" "$scratch/var/max" "$board"
  # The KALDRA.CTL lines of the README's recipe, with this board's folders.
  grep -E '^    (Board_Compile|Board_Path|Board_Wait|Log_File) ' "$source/README.md" |
    sed -e 's/^    //' -e "s#/var/max#$scratch/var/max#g" >>"$board/kaldra.ctl"
  grep -q '^Board_Compile bin/silt etc/max -am -u$' "$board/kaldra.ctl" ||
    fail "the README's KALDRA.CTL lines lack Board_Compile bin/silt etc/max -am -u"
  grep -q '^Log_File ' "$board/kaldra.ctl" || fail "the README's KALDRA.CTL lines lack Log_File"
  sed -i 's/^Board_Wait .*/Board_Wait 0.02/' "$board/kaldra.ctl"  # a second or so, not minutes
  chmod 644 "$board/kaldra.ctl"

  # As cron runs it: sh -c, cron's PATH, no terminal; what it prints is cron's mail.
  run() { env -i PATH=/usr/bin:/bin HOME="$scratch" sh -c "$command" >"$scratch/mail" 2>&1; }
  compiles() { [[ -f $scratch/compiles ]] && wc -l <"$scratch/compiles" || echo 0; }

  run || fail "the first run ended with status $?: $(cat "$scratch/mail")"
  [[ ! -s $scratch/mail ]] || fail "the first run wrote to cron's mail: $(cat "$scratch/mail")"
  [[ $(compiles) -eq 1 ]] || fail "the first run compiled $(compiles) times, not once"
  local log
  log=$(sed -n 's/^Log_File //p' "$board/kaldra.ctl")
  grep -q ' KLDR compiled$' "$log" || fail "the log does not say compiled: $(cat "$log")"
  local before
  before=$(stat -c '%i %Y' "$board/MSGAREA.PRO" "$board/TITULOS.NA")

  sleep 1.1  # a new file would have another time
  run || fail "the second run ended with status $?: $(cat "$scratch/mail")"
  [[ $(compiles) -eq 1 ]] || fail "an unchanged run compiled again"
  [[ $(stat -c '%i %Y' "$board/MSGAREA.PRO" "$board/TITULOS.NA") == "$before" ]] ||
    fail "an unchanged run replaced MSGAREA.PRO or TITULOS.NA"

  # The areafix links an echo while a caller is on line: the compile is put off, cron mails
  # one line, and the next run once the node is free compiles.
  echo 'EchoArea r34.nuevo /var/spool/ftn/echo/r34.nuevo -$ -p2:341/27 2:341/1' >>"$board/fido.areas"
  touch "$scratch/var/max/active01.bbs"
  local status=0
  run || status=$?
  [[ $status -eq 4 ]] || fail "a run with a caller on line ended with status $status, not 4"
  [[ $(compiles) -eq 1 ]] || fail "the board was compiled with a caller on line"
  [[ -f $board/KALDRA.PND ]] || fail "no KALDRA.PND after a compile put off"
  grep -q '^kaldra: Board_Compile: put off: ' "$scratch/mail" ||
    fail "cron's mail does not say the compile was put off: $(cat "$scratch/mail")"
  grep -qi '^\* .* KLDR added: r34.nuevo$' "$log" || fail "the log does not name the added area"
  rm "$scratch/var/max/active01.bbs"
  run || fail "the run after the caller left ended with status $?: $(cat "$scratch/mail")"
  [[ $(compiles) -eq 2 ]] || fail "the owed compile did not run once the caller left"
  [[ ! -e $board/KALDRA.PND ]] || fail "KALDRA.PND stays after the owed compile"
  echo "the README's cron line ok"
}

systemd_units() {
  if ! command -v systemd-analyze >/dev/null; then
    echo "skipped: no systemd-analyze here (apt-get install systemd)"
    exit 77
  fi
  local units=$source/packaging/systemd
  for unit in kaldra.service kaldra.path kaldra.timer; do
    [[ -f $units/$unit ]] || fail "packaging/systemd/ lacks $unit"
  done
  grep -qx 'ExecStart=/usr/bin/kaldra --unix -D -F' "$units/kaldra.service" ||
    fail "kaldra.service does not start the packaged program"
  # The program is this build's and the man page need not be installed: the rest is verified
  # as shipped. check-package.sh verifies the installed units with the installed program.
  for unit in kaldra.service kaldra.path kaldra.timer; do
    sed "s#/usr/bin/kaldra#$kaldra#" "$units/$unit" >"$scratch/$unit"
  done
  local said
  said=$(cd "$scratch" && systemd-analyze verify --man=no ./kaldra.service ./kaldra.path \
    ./kaldra.timer 2>&1) || fail "systemd-analyze verify failed: $said"
  [[ -z $said ]] || fail "systemd-analyze verify complains: $said"
  echo "the systemd units ok"
}

case $mode in
  cron) cron_recipe ;;
  systemd) systemd_units ;;
  *) fail "mode must be cron or systemd" ;;
esac
