# Writes OUTPUT: a language file of about 280 KB, one section holding its closing element again and again.
set(body "")
set(chunk "")
foreach(i RANGE 0 13999)
    string(APPEND chunk "<label>t${i}</label>")
    math(EXPR rest "${i} % 500")
    if(rest EQUAL 499)
        string(APPEND body "${chunk}\n")
        set(chunk "")
    endif()
endforeach()
file(WRITE ${OUTPUT} "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Total><groupKey>\n${body}</groupKey>"
                     "<LessThree><label>after</label></LessThree></Total>\n")
