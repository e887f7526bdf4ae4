#!/bin/bash
# Every family against a new and an old casline, then the comparison:
#   bash run_all.sh NEW/casline OLD/casline OUTDIR
set -e
here=$(cd "$(dirname "$0")" && pwd)
new=$(realpath "$1"); old=$(realpath "$2"); out=$3
mkdir -p "$out"; cd "$out"
py=/usr/bin/python3
for m in std dec cplx deg asst; do
  $py "$here/eq_families.py" 7 400 $m "$old" eq_${m}_old.json > eq_${m}_old.txt
  $py "$here/eq_families.py" 7 400 $m "$new" eq_${m}_new.json > eq_${m}_new.txt
done
for k in sys ivp1 o2 o1; do for m in std dec deg; do
  $py "$here/ode_families.py" 11 150 $m $k "$old" ode_${k}_${m}_old.json > ode_${k}_${m}_old.txt
  $py "$here/ode_families.py" 11 150 $m $k "$new" ode_${k}_${m}_new.json > ode_${k}_${m}_new.txt
done; done
for k in sys lin2; do for m in std cplx; do
  $py "$here/rec_families.py" 13 200 $m $k "$old" rec_${k}_${m}_old.json > rec_${k}_${m}_old.txt
  $py "$here/rec_families.py" 13 200 $m $k "$new" rec_${k}_${m}_new.json > rec_${k}_${m}_new.txt
done; done
for row in "41 150 20 30 std" "43 150 5 30 cplx" "45 150 5 25 std" "47 60 24 30 dec" "101 800 24 30 std" "103 300 24 30 cplx"; do
  set -- $row
  $py "$here/poly_root_families.py" $1 $2 $3 $4 $5 "$old" nr_$1_$5_old.json > nr_$1_$5_old.txt
  $py "$here/poly_root_families.py" $1 $2 $3 $4 $5 "$new" nr_$1_$5_new.json > nr_$1_$5_new.txt
done
PYTHONPATH="$here" $py "$here/compare.py"
